// The desktop's common dialogs through Qt's widgets (see HostDialogs.h).
#include "platform/host/dialogs/HostDialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

#include "platform/host/HostApp.h"

namespace {

// Runs the desktop's file, font, colour and print dialogs modally, translating between plain
// structs and Qt objects. Each entry point makes sure the application exists before it builds a
// widget or printer, loads the caller's values, and writes results back only after acceptance, so
// cancelling leaves the caller's data as it was. The two print dialogs share ToPrinter and
// FromPrinter for the way in and back.
QString FromAnsi(const std::string& s) { return QString::fromLatin1(s.c_str()); }
std::string ToLocal(const QString& s) { return s.toStdString(); }

}  // namespace

bool HostRunFileDialog(const HostFileRequest& request, std::string* path, int* filterIndex) {
  HostEnsureApplication();
  QFileDialog dialog(nullptr, FromAnsi(request.title), QString::fromStdString(request.folder));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only opening with fileMustExist insists on an existing file; saving must accept a new name.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile
                                  : (request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  QStringList filters;
  for (const HostFileFilter& f : request.filters) {
    QString patterns = FromAnsi(f.patterns);
    // Qt separates patterns with spaces inside parentheses, so "Text" with "*.txt;*.doc" becomes
    // "Text (*.txt *.doc)".
    patterns.replace(';', ' ');
    filters << FromAnsi(f.description) + " (" + patterns + ")";
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // An index out of range is ignored and the dialog keeps its own initial filter.
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
      dialog.selectNameFilter(filters[request.filterIndex]);
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  // The filter index is found by comparing text, so it is -1 when no entry matches, as with an
  // empty filter list, and the first of two identical entries wins.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *path = ToLocal(dialog.selectedFiles().first());
  *filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return true;
}

bool HostRunFontDialog(HostFontChoice* c) {
  HostEnsureApplication();
  QFont initial(FromAnsi(c->face));
  initial.setPointSizeF(c->tenthsOfPoint / 10.0);
  initial.setBold(c->bold);
  initial.setItalic(c->italic);
  initial.setUnderline(c->underline);
  initial.setStrikeOut(c->strikeOut);
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, initial, nullptr);
  if (!ok) return false;
  c->face = f.family().toLatin1().toStdString();
  // Adding 0.5 before truncating rounds to the nearest tenth: 10.5 points gives 105.
  c->tenthsOfPoint = static_cast<int>(f.pointSizeF() * 10 + 0.5);
  c->bold = f.bold();
  c->italic = f.italic();
  c->underline = f.underline();
  c->strikeOut = f.strikeOut();
  // The colour is asked for in a second dialog after the font is accepted. Cancelling that one
  // yields an invalid colour, which keeps the old rgb while the font choice still stands.
  if (c->effects) {
    // Red sits in the low byte: 0x00FF8000 is red 0, green 128, blue 255.
    QColor start(c->rgb & 0xFF, (c->rgb >> 8) & 0xFF, (c->rgb >> 16) & 0xFF);
    QColor colour = QColorDialog::getColor(start, nullptr);
    if (colour.isValid())
      c->rgb = static_cast<unsigned>(colour.red()) | (static_cast<unsigned>(colour.green()) << 8) |
               (static_cast<unsigned>(colour.blue()) << 16);
  }
  return true;
}

// An empty name leaves QPrinter's own choice of printer, and a fromPage of 0 sets no range.
static void ToPrinter(const HostPrintChoice& c, QPrinter* p) {
  if (!c.printer.empty()) p->setPrinterName(QString::fromStdString(c.printer));
  p->setCopyCount(c.copies);
  p->setPageOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (c.fromPage > 0) p->setFromTo(c.fromPage, c.toPage);
}

static void FromPrinter(const QPrinter& p, HostPrintChoice* c) {
  c->printer = p.printerName().toStdString();
  c->copies = p.copyCount();
  c->landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
  // Page numbers are reported only for an explicit range; otherwise both become 0, which ToPrinter
  // reads back as no range.
  c->fromPage = p.printRange() == QPrinter::PageRange ? p.fromPage() : 0;
  c->toPage = p.printRange() == QPrinter::PageRange ? p.toPage() : 0;
  c->selection = p.printRange() == QPrinter::Selection;
}

bool HostRunPrintDialog(HostPrintChoice* c) {
  HostEnsureApplication();
  QPrinter printer;
  ToPrinter(*c, &printer);
  QPrintDialog dialog(&printer);
  dialog.setMinMax(c->minPage, c->maxPage);
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
  if (c->allowPages) options |= QAbstractPrintDialog::PrintPageRange;
  if (c->allowSelection) options |= QAbstractPrintDialog::PrintSelection;
  // setOptions replaces the whole set, so page range and selection are offered only if added
  // above.
  dialog.setOptions(options);
  if (dialog.exec() != QDialog::Accepted) return false;
  FromPrinter(printer, c);
  return true;
}

bool HostRunPageSetupDialog(HostPrintChoice* c) {
  HostEnsureApplication();
  QPrinter printer;
  ToPrinter(*c, &printer);
  QPageSetupDialog dialog(&printer);
  if (dialog.exec() != QDialog::Accepted) return false;
  FromPrinter(printer, c);
  return true;
}
