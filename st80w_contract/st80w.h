// The eight operations of the speech codec library (ST80W.dll on Windows,
// libST80W.so on Linux), as Voxpak calls them.
//
// Calling convention: every operation is a plain C function with the C
// calling convention (__cdecl on 32-bit Windows), for the library and all of
// its callers alike. The caller removes the arguments from the stack, so a
// library that reads fewer arguments than it is given cannot unbalance the
// caller's stack.
//
// On Windows the library exports the operations by ordinal only (st80w.def,
// @1..@8 NONAME) and Voxpak imports them by ordinal; on Linux they are
// exported by the names below.
//
// Every argument and result is 32 bits wide on 32-bit Windows. Handles are
// 32-bit values on both builds; 0 is never a valid handle.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define ST80W_CALL __cdecl
#if defined(ST80W_BUILDING_LIBRARY) || defined(ST80W_STATIC_LINK)
#define ST80W_API
#else
#define ST80W_API __declspec(dllimport)
#endif
#else
#define ST80W_CALL
#define ST80W_API __attribute__((visibility("default")))
#endif

using St80Handle = std::uint32_t;

// Results of the encode and decode operations that end a conversion.
inline constexpr std::int32_t kSt80BadHandle = -2;
inline constexpr std::int32_t kSt80Failure = -3;

// Size of the record that ordinal 8 fills, and where the two block sizes sit.
inline constexpr std::int32_t kSt80InfoSize = 122;
inline constexpr int kSt80InfoPcmBlockOffset = 110;
inline constexpr int kSt80InfoStreamBlockOffset = 112;
// Size of the area that ordinal 7 is given.
inline constexpr int kSt80QueryAreaSize = 56;

extern "C" {

// Ordinal 1: opens an encoder instance; returns its handle, or 0.
ST80W_API St80Handle ST80W_CALL St80OpenEncoder(std::int32_t mode);

// Ordinal 2: encodes PCM bytes. On entry *pcmCount holds the bytes offered at
// pcm and *streamCount the previous call's output count; on return they hold
// the bytes consumed and the bytes written at stream. Returns -2 or -3 on
// failure, anything else on success.
ST80W_API std::int32_t ST80W_CALL St80Encode(St80Handle encoder, const std::uint8_t* pcm,
                                             std::uint16_t* pcmCount, std::uint8_t* stream,
                                             std::uint16_t* streamCount);

// Ordinal 3: closes an encoder instance.
ST80W_API std::int32_t ST80W_CALL St80CloseEncoder(St80Handle encoder);

// Ordinal 4: opens a decoder instance; returns its handle, or 0.
ST80W_API St80Handle ST80W_CALL St80OpenDecoder(std::int32_t mode);

// Ordinal 5: decodes stream bytes, with 32-bit counts used as for ordinal 2.
ST80W_API std::int32_t ST80W_CALL St80Decode(St80Handle decoder, const std::uint8_t* stream,
                                             std::int32_t* streamCount, std::uint8_t* pcm,
                                             std::int32_t* pcmCount);

// Ordinal 6: closes a decoder instance.
ST80W_API std::int32_t ST80W_CALL St80CloseDecoder(St80Handle decoder);

// Ordinal 7: fills a 56-byte area with a description of the library.
ST80W_API std::int32_t ST80W_CALL St80Query(void* area);

// Ordinal 8: fills the info record (size bytes, normally 122), whose 16-bit
// fields at byte offsets 110 and 112 hold the PCM and stream block sizes.
ST80W_API std::int32_t ST80W_CALL St80GetInfo(void* info, std::int32_t size);
}
