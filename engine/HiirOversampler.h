// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/HalfbandDesigner.h"

#include <xmmintrin.h>

// 8x up- and down-sampler for one stereo stream, built from three cascaded polyphase IIR
// half-band stages per direction (2 x 2 x 2). NumCoefs is the all-pass count of the two gentler
// stages of each direction; the sharp stage has twice as many. In both directions the sharp stage
// comes first: host rate to 2x going up, 8x to 4x going down.
//
// The two sharp stages run their even and odd all-pass paths side by side in lanes 0 and 1 of a
// four-lane vector (lanes 2 and 3 carry zeros); the other stages are plain scalar code. Every
// lane performs exactly the scalar operations, so results do not depend on the vector layout.
template <int NumCoefs>
class HiirOversampler
{
public:
    static_assert (NumCoefs > 0 && NumCoefs % 2 == 0, "the all-pass paths must come in pairs");

    static constexpr int sharpCoefs = 2 * NumCoefs;
    static constexpr double transitionBandwidth = 0.25;

    HiirOversampler()
    {
        double sharp[(size_t) sharpCoefs];
        double gentle[(size_t) NumCoefs];
        HalfbandDesigner::computeCoefficients (sharp, sharpCoefs, transitionBandwidth);
        HalfbandDesigner::computeCoefficients (gentle, NumCoefs, transitionBandwidth);

        for (int channel = 0; channel < 2; ++channel)
        {
            upSharp[channel].setCoefficients (sharp);
            downSharp[channel].setCoefficients (sharp);
            upGentle2[channel].setCoefficients (gentle);
            upGentle3[channel].setCoefficients (gentle);
            downGentle2[channel].setCoefficients (gentle);
            downGentle3[channel].setCoefficients (gentle);
        }
        clearBuffers();
    }

    // One stereo sample in, 8 per channel out, in time order.
    void upsampleStereo8xSee (float* outLeft, float* outRight, float inLeft, float inRight)
    {
        upsampleChannel (0, outLeft, inLeft);
        upsampleChannel (1, outRight, inRight);
    }

    // 8 samples per channel in (time order), one per channel out. The input arrays serve as
    // scratch and hold intermediate values afterwards.
    void downsampleStereo8xSee (float* inLeft, float* inRight, float* outLeft, float* outRight)
    {
        *outLeft = downsampleChannel (0, inLeft);
        *outRight = downsampleChannel (1, inRight);
    }

    void clearBuffers()
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            upSharp[channel].clear();
            downSharp[channel].clear();
            upGentle2[channel].clear();
            upGentle3[channel].clear();
            downGentle2[channel].clear();
            downGentle3[channel].clear();
        }
    }

    float getSharpCoefficient (int index) const { return upSharp[0].coefficient (index); }
    float getGentleCoefficient (int index) const { return upGentle2[0].coefficient (index); }

private:
    // A chain of all-pass pairs, even path in lane 0, odd path in lane 1.
    struct VectorStage
    {
        static constexpr int numPairs = sharpCoefs / 2;
        __m128 c[(size_t) numPairs], x[(size_t) numPairs], y[(size_t) numPairs];

        void setCoefficients (const double* coefs)
        {
            for (int p = 0; p < numPairs; ++p)
                c[p] = _mm_setr_ps ((float) coefs[2 * p], (float) coefs[2 * p + 1], 0.0f, 0.0f);
        }

        float coefficient (int index) const
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, c[index / 2]);
            return lanes[index % 2];
        }

        void clear()
        {
            for (int p = 0; p < numPairs; ++p)
                x[p] = y[p] = _mm_setzero_ps();
        }

        __m128 run (__m128 paths)
        {
            for (int p = 0; p < numPairs; ++p)
            {
                const __m128 next = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (paths, y[p]), c[p]), x[p]);
                x[p] = paths;
                y[p] = next;
                paths = next;
            }
            return paths;
        }

        void upsample (float in, float& earlier, float& later)
        {
            const __m128 paths = run (_mm_setr_ps (in, in, 0.0f, 0.0f));
            earlier = _mm_cvtss_f32 (paths);
            later = _mm_cvtss_f32 (_mm_shuffle_ps (paths, paths, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        float downsample (float earlier, float later)
        {
            const __m128 paths = run (_mm_setr_ps (later, earlier, 0.0f, 0.0f));
            const float even = _mm_cvtss_f32 (paths);
            const float odd = _mm_cvtss_f32 (_mm_shuffle_ps (paths, paths, _MM_SHUFFLE (1, 1, 1, 1)));
            return 0.5f * (even + odd);
        }
    };

    struct ScalarStage
    {
        float c[(size_t) NumCoefs], x[(size_t) NumCoefs], y[(size_t) NumCoefs];

        void setCoefficients (const double* coefs)
        {
            for (int i = 0; i < NumCoefs; ++i)
                c[i] = (float) coefs[i];
        }

        float coefficient (int index) const { return c[index]; }

        void clear()
        {
            for (int i = 0; i < NumCoefs; ++i)
                x[i] = y[i] = 0.0f;
        }

        void run (float& even, float& odd)
        {
            for (int i = 0; i < NumCoefs; i += 2)
            {
                const float nextEven = (even - y[i]) * c[i] + x[i];
                x[i] = even;
                y[i] = nextEven;
                even = nextEven;

                const float nextOdd = (odd - y[i + 1]) * c[i + 1] + x[i + 1];
                x[i + 1] = odd;
                y[i + 1] = nextOdd;
                odd = nextOdd;
            }
        }

        void upsample (float in, float& earlier, float& later)
        {
            earlier = in;
            later = in;
            run (earlier, later);
        }

        float downsample (float earlier, float later)
        {
            float even = later;
            float odd = earlier;
            run (even, odd);
            return 0.5f * (even + odd);
        }
    };

    void upsampleChannel (int channel, float* out, float in)
    {
        float twice[2];
        upSharp[channel].upsample (in, twice[0], twice[1]);

        float fourTimes[4];
        for (int i = 0; i < 2; ++i)
            upGentle2[channel].upsample (twice[i], fourTimes[2 * i], fourTimes[2 * i + 1]);

        for (int i = 0; i < 4; ++i)
            upGentle3[channel].upsample (fourTimes[i], out[2 * i], out[2 * i + 1]);
    }

    float downsampleChannel (int channel, float* in)
    {
        for (int i = 0; i < 8; i += 2)
            in[i] = downSharp[channel].downsample (in[i], in[i + 1]);

        for (int i = 0; i < 8; i += 4)
            in[i] = downGentle2[channel].downsample (in[i], in[i + 2]);

        in[0] = downGentle3[channel].downsample (in[0], in[4]);
        return in[0];
    }

    VectorStage upSharp[2];
    ScalarStage upGentle2[2], upGentle3[2];
    VectorStage downSharp[2];
    ScalarStage downGentle2[2], downGentle3[2];
};
