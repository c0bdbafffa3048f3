#pragma once
// The library's own messages to the debug tracer. Each is formatted here and
// handed over as finished text, so a "%" in a vocabulary's name or path
// reaches the tracer as it stands. Nothing is formatted while the node is off.

// The tracer nodes of the library.
inline constexpr const char* kNodeVocs = "LodrinVocs";
inline constexpr const char* kNodeRegVoc = "LodrinRegVoc";

// Prints on `node` when it is switched on, without a line end.
void LodrinTrace(const char* node, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The same, followed by a line end.
void LodrinTraceLine(const char* node, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
