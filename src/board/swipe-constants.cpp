#include "board/swipe-constants.h"
