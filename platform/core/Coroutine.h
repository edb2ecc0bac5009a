#pragma once
// The C++20 coroutine library. The C++ library of the WebAssembly build (emscripten's libc++)
// still keeps it under <experimental/coroutine>; its names are brought into std there.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
