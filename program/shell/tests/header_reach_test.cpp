// What the whole program sees of the other layers: their public headers, never
// their private ones. Checked when this file compiles, with the include paths
// of everything the program links.

// The public headers of every layer the program uses.
#if !__has_include("platform/dates.h")
#error "platform/dates.h" is out of reach
#endif
#if !__has_include("platform/desktop/printer.h")
#error "platform/desktop/printer.h" is out of reach
#endif
#if !__has_include("service/class/clsVetrasco.h")
#error "service/class/clsVetrasco.h" is out of reach
#endif
#if !__has_include("service/calendar/tipos_ct.h")
#error "service/calendar/tipos_ct.h" is out of reach
#endif
#if !__has_include("program/calc_screen/calc_screen.h")
#error "program/calc_screen/calc_screen.h" is out of reach
#endif
#if !__has_include("program/slip_screens/manual_darf_screen.h")
#error "program/slip_screens/manual_darf_screen.h" is out of reach
#endif

// Private headers: of the slip printer (its bitmaps and page layout), of the
// service, of the screens, of the kernel; neither by their folder nor by name.
#if __has_include("slip_printer/bitmaps.h")
#error "slip_printer/bitmaps.h" is a private header, yet the program reaches it
#endif
#if __has_include("bitmaps.h")
#error "bitmaps.h" is a private header, yet the program reaches it
#endif
#if __has_include("slip_printer/page_layout.h")
#error "slip_printer/page_layout.h" is a private header, yet the program reaches it
#endif
#if __has_include("service/class/carregadores.h")
#error "service/class/carregadores.h" is a private header, yet the program reaches it
#endif
#if __has_include("service/procedures/p4.h")
#error "service/procedures/p4.h" is a private header, yet the program reaches it
#endif
#if __has_include("service/calendar/prorrogacoes.h")
#error "service/calendar/prorrogacoes.h" is a private header, yet the program reaches it
#endif
#if __has_include("program/slip_screens/slip_designs.h")
#error "program/slip_screens/slip_designs.h" is a private header, yet the program reaches it
#endif
#if __has_include("program/calc_screen/report_text.h")
#error "program/calc_screen/report_text.h" is a private header, yet the program reaches it
#endif
#if __has_include("kernel/primitive.h")
#error "kernel/primitive.h" is a private header, yet the program reaches it
#endif
