// The readers of the three input tables of association mapping: expression (.exp),
// gene coordinates (.gen) and located markers (.lmar).
#pragma once

#include "model/coordinateinput.h"
#include "model/expressioninput.h"
#include "model/markerinput.h"
