// The notebook's Help menu: how to use it (the text in notebook/help/,
// compiled in from notebook.qrc) and the About box.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace notebook {

// The help text as HTML.
QString HowToUseHtml();
// Shows the help text in a window of its own beside `parent` (not modal);
// the window deletes itself when closed.
QDialog* ShowHowToUse(QWidget* parent);
// Shows the About box (window-modal).
void ShowAbout(QWidget* parent);

}  // namespace notebook
