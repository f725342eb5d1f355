// Drawing helpers that the controls share; not for the forms.
#pragma once

#include <QStaticText>

class QRect;
class QWidget;

namespace forms {

void layOut(QStaticText &cache, const QString &caption, const QFont &font);
void drawFocusMark(QWidget *control, const QRect &around);

} // namespace forms
