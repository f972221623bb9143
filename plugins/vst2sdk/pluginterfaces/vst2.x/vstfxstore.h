// SPDX-License-Identifier: GPL-3.0-or-later
// The .fxb bank header that a VST3 build which replaces its VST2 version writes in front of its
// state, so that hosts can move sessions between the two. fst does not describe it, so it lives here.
// Every field is stored big-endian by the writer; the record is 160 bytes up to the chunk data.
#pragma once

#include <cstddef>
#include <cstdint>

struct fxBank
{
    std::int32_t chunkMagic; // 'CcnK'
    std::int32_t byteSize;   // size of the rest of the bank, without chunkMagic and byteSize
    std::int32_t fxMagic;    // 'FBCh' for an opaque chunk
    std::int32_t version;
    std::int32_t fxID; // the plug-in's unique id
    std::int32_t fxVersion;
    std::int32_t numPrograms;
    char future[128];

    union
    {
        struct
        {
            std::int32_t size; // bytes of chunk
            char chunk[8];     // the chunk itself runs on past this record
        } data;
    } content;
};

static_assert (offsetof (fxBank, content) == 156, "the bank header must keep the .fxb layout");
