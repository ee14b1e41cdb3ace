#include "res/Icon128.h"

#include "res/icon128.xpm"

XpmData Icon128Xpm() {
    return icon128_xpm;
}
