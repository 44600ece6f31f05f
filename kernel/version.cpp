// Version texts of the kernel library: file and product version "72.00",
// internal name "Calculo". The shared-library version carries them on
// Linux (file libcalculo.so.72.0.0, soname libcalculo.so.72).
