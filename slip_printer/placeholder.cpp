// The slip printing library.
