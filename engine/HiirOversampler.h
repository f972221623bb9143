// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// 8x polyphase half-band up- and down-sampler. Placeholder until the oversampler lands.
template <int NumCoefs>
class HiirOversampler
{
public:
    void clearBuffers() {}
};
