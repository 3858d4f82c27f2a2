#pragma once

// Every edit of a data file, in one include: those of the items, the moves
// of items, and those of a section's headings, comments and place. Sections,
// items and comments are counted from 0.
#include "DocumentEdit.h"
#include "ItemEdits.h"
#include "ItemMoves.h"
#include "SectionEdits.h"
