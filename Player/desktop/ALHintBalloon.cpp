#include "ALHintBalloon.h"
