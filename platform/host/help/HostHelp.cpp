// The help viewer's window (HostHelp.h): a QWidget holding a tool row and a
// QTextBrowser whose link clicks go back to the help layer.
#include "platform/host/help/HostHelp.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/host/HostApp.h"

namespace {

const HostHelpActions* g_actions = nullptr;

// Windows-1252 to Unicode: Latin-1 except for 0x80-0x9F.
QString FromAnsi(const char* text) {
  static const char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  QString out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    out.append(*p >= 0x80 && *p < 0xA0 ? QChar(kHigh[*p - 0x80]) : QChar(*p));
  return out;
}

class HelpWindow : public QWidget {
 public:
  HelpWindow() {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    contents_ = new QPushButton(QStringLiteral("Contents"));
    back_ = new QPushButton(QStringLiteral("Back"));
    forward_ = new QPushButton(QStringLiteral("Forward"));
    row->addWidget(contents_);
    row->addWidget(back_);
    row->addWidget(forward_);
    row->addStretch();
    layout->addLayout(row);
    browser_ = new QTextBrowser;
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
    resize(560, 480);
    connect(contents_, &QPushButton::clicked, [] { if (g_actions) g_actions->contents(); });
    connect(back_, &QPushButton::clicked, [] { if (g_actions) g_actions->back(); });
    connect(forward_, &QPushButton::clicked, [] { if (g_actions) g_actions->forward(); });
    connect(browser_, &QTextBrowser::anchorClicked, [](const QUrl& url) {
      if (g_actions) g_actions->follow(url.toString().toLatin1().constData());
    });
  }
  void show(const char* title, const char* html, bool canBack, bool canForward) {
    setWindowTitle(FromAnsi(title));
    browser_->setHtml(FromAnsi(html));
    back_->setEnabled(canBack);
    forward_->setEnabled(canForward);
    QWidget::show();
    raise();
    activateWindow();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    QWidget::closeEvent(e);
    if (g_actions) g_actions->closed();
  }

 private:
  QPushButton* contents_;
  QPushButton* back_;
  QPushButton* forward_;
  QTextBrowser* browser_;
};

HelpWindow* g_window = nullptr;

}  // namespace

void HostHelpSetActions(const HostHelpActions* actions) { g_actions = actions; }

bool HostHelpCanShow() {
  HostEnsureApplication();
  return QGuiApplication::platformName() != QStringLiteral("offscreen") &&
         QGuiApplication::platformName() != QStringLiteral("minimal");
}

void HostHelpShow(const char* windowTitle, const char* html, bool canBack, bool canForward) {
  if (!HostHelpCanShow()) return;
  if (!g_window) g_window = new HelpWindow;
  g_window->show(windowTitle, html, canBack, canForward);
}

void HostHelpClose() {
  if (!g_window) return;
  HelpWindow* w = g_window;
  g_window = nullptr;
  w->hide();
  w->deleteLater();
}
