#include "platform/tone_sink.h"
