// Marks what leaves libvetrasco; everything else stays hidden.
#pragma once
#define PELORN_VETRASCO_API __attribute__((visibility("default")))
