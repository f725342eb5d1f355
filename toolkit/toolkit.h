// SPDX-License-Identifier: GPL-3.0-or-later
// A small form toolkit over Qt Widgets, giving the forms what a classic
// Windows form designer gave them. The forms include this header alone.
//
//   faces.h          the font files every text is drawn from
//   appearance.h     twips, colours, fonts, placement, stacking
//   painting.h       drawing helpers the controls share (not for the forms)
//   controls.h       Frame, Option, CommandButton, Label, Picture
//   control_array.h  ControlArray: controls by index, one handler for all
//   rows.h           layout-table rows and the builders that make controls
//   form.h           Form: tab order, cancel button, modal showing, Unload
//   message_box.h    messageBox with the Windows style bits
//   accessibility.h  what screen readers get of all of these
//   application.h    set-up once the QApplication exists
//
// Includes run down this list and never up it. The toolkit knows nothing of
// the questionnaire: it shares only the words of vocabulary.h (Int16,
// MessageStyle), and its include path reaches nothing else of the project.
#pragma once

#include "accessibility.h"
#include "appearance.h"
#include "application.h"
#include "control_array.h"
#include "controls.h"
#include "faces.h"
#include "form.h"
#include "message_box.h"
#include "rows.h"
