// SPDX-License-Identifier: GPL-3.0-or-later
// What the window manager is told about a window beyond what Qt says.
#pragma once

class QWidget;

namespace toolkit {

// Keeps a window out of the task bar and the pager. Call once the window is
// created, before it is first shown: window managers read these states as it
// maps. On Windows an owned window gets no task-bar button in the first place.
void skipTaskbarAndPager(QWidget *window);

} // namespace toolkit
