// Ids of the window layer tests' resource script (testres.rc).
#define IDD_SIGNIN 100
#define IDC_NAME 101
#define IDC_PASSWORD 102
#define IDC_CLASSES 103
#define IDM_MAIN 200
#define IDA_MAIN 201
#define ID_NEW 301
#define ID_OPEN 302
#define ID_EXIT 303
#define ID_UNDO 304
#define ID_CUT 305
#define ID_COPY 306
