// The end-to-end driver's view of the real programs under Wine, one header
// for the cases: each topic has its own.
#pragma once

#include "change_requests.h"
#include "input.h"
#include "journal.h"
#include "launcher.h"
#include "message_boxes.h"
#include "pixels.h"
#include "processes.h"
#include "remote_controls.h"
#include "shell.h"
#include "stand_ins.h"
#include "texts.h"
#include "waiting.h"
#include "window_state.h"
