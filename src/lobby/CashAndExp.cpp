#include "lobby/CashAndExp.h"
