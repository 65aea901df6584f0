// A core header that reaches up into the flow: the check must refuse it.
#include "flow/program_flow.hpp"
