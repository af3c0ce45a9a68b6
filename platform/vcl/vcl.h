// SPDX-License-Identifier: MIT
// The component layer the window is written against: an application object,
// forms and controls on Qt 6 Widgets, a timer, file dialogs, message boxes and
// a WAV player on SDL2.
#pragma once

#include "platform/vcl/application.h"
#include "platform/vcl/components.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/media_player.h"
#include "platform/vcl/timer.h"
