// A small form toolkit over Qt Widgets, giving the forms what a classic
// Windows form designer gave them. The forms include this header alone.
//
//   appearance.h     twips, colours, fonts, placement, stacking, app set-up
//   controls.h       Frame, Option, CommandButton, Label, Picture
//   control_array.h  ControlArray: controls by index, one handler for all
//   form.h           Form: tab order, cancel button, modal showing, Unload
//   message_box.h    messageBox with the Windows style bits
//   accessibility.h  what screen readers get of all of these
//
// The toolkit knows nothing of the questionnaire: it shares only the words
// of questionnaire/vocabulary.h (Int16, MessageStyle).
#pragma once

#include "accessibility.h"
#include "appearance.h"
#include "control_array.h"
#include "controls.h"
#include "form.h"
#include "message_box.h"
