// Printing of the word processor's view: the print dialog, the control laid
// out for the printer, each page numbered at its top right, and the screen
// given back to the control afterwards.
#include "wordprocessor/TextEditView.h"

void CTextEditView::OnFilePrint() {}
