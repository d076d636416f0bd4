#include "platform/focusstyle.h"

#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform::detail {
namespace {

class FocusFrameStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameFocusRect) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // One-pixel dots, one on and one off, inside the rectangle's edges.
    painter->save();
    QPen pen(option->palette.color(QPalette::WindowText), 0, Qt::CustomDashLine);
    pen.setDashPattern({1.0, 1.0});
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    // Some styles mark a focused push button by its bevel alone; the
    // rectangle goes round its label all the same.
    if (element == CE_PushButton && (option->state & State_HasFocus)) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(*option);
      focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
      if (!focus.rect.isValid() || focus.rect == option->rect) {
        focus.rect = option->rect.adjusted(kButtonInset, kButtonInset, -kButtonInset, -kButtonInset);
      }
      drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
  }

 private:
  // Pixels between a button's edge and its focus rectangle where the style
  // gives no rectangle of its own.
  static constexpr int kButtonInset = 4;
};

}  // namespace

QStyle* NewFocusFrameStyle() { return new FocusFrameStyle; }

}  // namespace platform::detail
