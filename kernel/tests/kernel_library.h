// The kernel as the service sees it: libcalculo opened with dlopen and each
// export resolved by name, with the function type of its declaration.
#pragma once

#include "calculo.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kernel_test {

inline void* biblioteca() {
    static void* const handle = [] {
        void* h = dlopen(CALCULO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", CALCULO_LIBRARY_PATH, dlerror());
            std::abort();
        }
        return h;
    }();
    return handle;
}

template <class Fn>
Fn* funcao(const char* nome) {
    void* s = dlsym(biblioteca(), nome);
    if (s == nullptr) {
        std::fprintf(stderr, "export %s not found\n", nome);
        std::abort();
    }
    return reinterpret_cast<Fn*>(s);
}

// A caller's text buffer: filled with '#' so that a test sees every byte the
// kernel wrote and every byte it left alone.
struct Buffer {
    char bytes[64];
    Buffer() { std::memset(bytes, '#', sizeof bytes); }
    operator char*() { return bytes; }
    std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
    // The bytes after the NUL at `length` are still the caller's.
    bool untouched_after(std::size_t length) const {
        for (std::size_t i = length + 1; i < sizeof bytes; ++i)
            if (bytes[i] != '#') return false;
        return bytes[length] == '\0';
    }
    // The bytes from `first` on are still the caller's.
    bool caller_bytes_from(std::size_t first) const {
        for (std::size_t i = first; i < sizeof bytes; ++i)
            if (bytes[i] != '#') return false;
        return true;
    }
};

// A list text padded with blanks to 40 characters.
inline std::string lista40(const std::string& tokens) { return tokens + std::string(40 - tokens.size(), ' '); }

}  // namespace kernel_test

// The export `name`, resolved by name from the loaded library.
#define KERNEL(name) (::kernel_test::funcao<decltype(name)>(#name))
