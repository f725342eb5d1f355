// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of the forms' controls, for the toolkit's
// accessibility factory.
#pragma once

class QAccessibleInterface;
class QObject;

namespace toolkit {

// The interface of a push button, an option, a label or a picture; null
// for any other object.
QAccessibleInterface *controlAccessible(QObject *object);

} // namespace toolkit
