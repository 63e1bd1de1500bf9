// The interface widget model in one include: what a screen template or a screen's behaviour needs.
#pragma once

#include "engine/ui/animated_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/icon.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_indicator.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
