#pragma once

// FileLock lives beside the BinaryFile it locks.
#include "store/BinaryFile.h"
