/*
 * Shows the notebook's help and about windows without holding up the caller. Both live on the heap
 * and delete themselves when closed. The help text is a page read from the program's built-in
 * resources.
 */
#include "notebook/helpdialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

// The resources of notebook.qrc live in a static library: registered by
// hand, as the linker keeps nothing of it that nothing names.
static void InitNotebookResources() { Q_INIT_RESOURCE(notebook); }

namespace notebook {

QString HowToUseHtml() {
  // Must come before the file is opened, as the path exists only once the resources are
  // registered. Repeating it does no harm.
  InitNotebookResources();
  QFile help(QStringLiteral(":/notebook/help/howto.html"));
  // A page that cannot be opened gives an empty text, and so an empty window.
  if (!help.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(help.readAll());
}

QDialog* ShowHowToUse(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("howToDialog"));
  // The returned pointer is therefore good only until the dialog is closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QCoreApplication::translate("notebook", "How to Use the Notebook"));
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QTextBrowser;
  text->setHtml(HowToUseHtml());
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The Close button has the reject role, so a click on it arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  layout->addWidget(buttons);
  dialog->resize(560, 600);
  dialog->show();
  return dialog;
}

void ShowAbout(QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QCoreApplication::translate("notebook", "About the Taldris Notebook"));
  box->setText(QCoreApplication::translate(
                   "notebook",
                   "<b>Taldris Notebook</b> %1<br>The readings sheet of the Taldris laboratory: type your readings "
                   "of Jupiter's moons, fit their orbits and find Jupiter's mass by Kepler's third law.<br><br>"
                   "Free software under the GNU General Public License, version 3 or later.")
                   .arg(QCoreApplication::applicationVersion()));
  box->setStandardButtons(QMessageBox::Ok);
  // open returns at once, which is why the box cannot be a local object.
  box->open();
}

}  // namespace notebook
