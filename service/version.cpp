// Version of the service library: "72.0.0" (file libvetrasco.so.72.0.0).
