// Force-included to stand for a compiler older than C99, whose <cfloat> has no FLT_EVAL_METHOD
// (as the device SDKs' may have none).
#include <cfloat>
#undef FLT_EVAL_METHOD
