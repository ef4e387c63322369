#pragma once
// The motion module: ease curves, critically damped smoothing, tweens, and animation
// controllers with the clip and animation graph assets they play.
#include "engine/motion/animation_clip.h"
#include "engine/motion/animation_controller.h"
#include "engine/motion/animation_graph.h"
#include "engine/motion/ease.h"
#include "engine/motion/smooth_damp.h"
#include "engine/motion/tween.h"
#include "engine/motion/tween_service.h"
