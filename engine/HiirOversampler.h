// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/HalfbandDesigner.h"

#include <cstddef>
#include <xmmintrin.h>

// 8x up- and down-sampler for one stereo stream, built from three cascaded polyphase IIR
// half-band stages per direction (2 x 2 x 2). NumCoefs is the all-pass count of the two gentler
// stages of each direction; the sharp stage has twice as many. In both directions the sharp stage
// comes first: host rate to 2x going up, 8x to 4x going down.
//
// Every stage runs both channels and both all-pass paths side by side in the four lanes of a
// vector: (left even, left odd, right even, right odd). Every lane performs exactly the scalar
// operations of its path, so results do not depend on the vector layout.
//
// The vector interface carries 8 oversampled values per channel as four vectors, vector i holding
// (left 2i, left 2i+1, right 2i, right 2i+1).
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

        upSharp.setCoefficients (sharp);
        downSharp.setCoefficients (sharp);
        upGentle2.setCoefficients (gentle);
        upGentle3.setCoefficients (gentle);
        downGentle2.setCoefficients (gentle);
        downGentle3.setCoefficients (gentle);
        clearBuffers();
    }

    // One stereo sample in, left in lane 0 and right in lane 1, 8 per channel out in the vector
    // layout above.
    void upsample8x (__m128 (&out)[4], __m128 in)
    {
        HiirOversampler* self[1] { this };
        __m128 (*outs[1])[4] { &out };
        upsample8xStreams (self, outs, &in);
    }

    // 8 values per channel in the vector layout above in, (left, right, left, right) out.
    __m128 downsample8x (const __m128 (&in)[4])
    {
        HiirOversampler* self[1] { this };
        const __m128 (*ins[1])[4] { &in };
        __m128 out;
        downsample8xStreams (self, ins, &out);
        return out;
    }

    // upsample8x for N independent streams, each on its own oversampler, stream s from in[s]. Each
    // recursive stage is a chain of dependent steps; running the same stage of every stream in turn
    // puts the chains side by side, where the core overlaps them. Each stream gets exactly what
    // upsample8x gives.
    template <size_t N>
    static void upsample8xStreams (HiirOversampler* const (&streams)[N], __m128 (*const (&outs)[N])[4], const __m128* in)
    {
        __m128 twice[N], fourTimes[N][2];
        for (size_t s = 0; s < N; ++s)
            twice[s] = streams[s]->upSharp.run (_mm_shuffle_ps (in[s], in[s], _MM_SHUFFLE (1, 1, 0, 0)));

        for (int half = 0; half < 2; ++half)
            for (size_t s = 0; s < N; ++s)
                fourTimes[s][half] = streams[s]->upGentle2.run (half == 0 ? duplicatePaths<0> (twice[s])
                                                                          : duplicatePaths<1> (twice[s]));

        for (int i = 0; i < 4; ++i)
            for (size_t s = 0; s < N; ++s)
            {
                const __m128 four = fourTimes[s][i / 2];
                (*outs[s])[i] = streams[s]->upGentle3.run (i % 2 == 0 ? duplicatePaths<0> (four) : duplicatePaths<1> (four));
            }
    }

    // downsample8x for N independent streams, interleaved like upsample8xStreams.
    template <size_t N>
    static void downsample8xStreams (HiirOversampler* const (&streams)[N], const __m128 (*const (&ins)[N])[4], __m128* outs)
    {
        __m128 fourTimes[N][4], twice[N][2];
        for (int i = 0; i < 4; ++i)
            for (size_t s = 0; s < N; ++s)
                fourTimes[s][i] = streams[s]->downSharp.downsample (swapPaths ((*ins[s])[i]));

        for (int i = 0; i < 2; ++i)
            for (size_t s = 0; s < N; ++s)
                twice[s][i] = streams[s]->downGentle2.downsample (_mm_unpacklo_ps (fourTimes[s][2 * i + 1], fourTimes[s][2 * i]));

        for (size_t s = 0; s < N; ++s)
            outs[s] = streams[s]->downGentle3.downsample (_mm_unpacklo_ps (twice[s][1], twice[s][0]));
    }

    void clearBuffers()
    {
        upSharp.clear();
        downSharp.clear();
        upGentle2.clear();
        upGentle3.clear();
        downGentle2.clear();
        downGentle3.clear();
    }

    float getSharpCoefficient (int index) const { return upSharp.coefficient (index); }
    float getGentleCoefficient (int index) const { return upGentle2.coefficient (index); }

private:
    // (left even, left odd, right even, right odd) becomes (left odd, left even, right odd, right even).
    static __m128 swapPaths (__m128 v) { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)); }

    // One value per channel, lane Path of each channel's pair, fed to both paths.
    template <int Path>
    static __m128 duplicatePaths (__m128 v)
    {
        return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2 + Path, 2 + Path, Path, Path));
    }

    // A chain of all-pass pairs for both channels.
    template <int NumStageCoefs>
    struct Stage
    {
        static constexpr int numPairs = NumStageCoefs / 2;
        // x is the last input of the first pair; the last input of each later pair is the last
        // output of the pair before it, so it needs no copy of its own.
        __m128 c[(size_t) numPairs], x, y[(size_t) numPairs];

        void setCoefficients (const double* coefs)
        {
            for (int p = 0; p < numPairs; ++p)
            {
                const auto even = (float) coefs[2 * p], odd = (float) coefs[2 * p + 1];
                c[p] = _mm_setr_ps (even, odd, even, odd);
            }
        }

        float coefficient (int index) const
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, c[index / 2]);
            return lanes[index % 2];
        }

        void clear()
        {
            x = _mm_setzero_ps();
            for (int p = 0; p < numPairs; ++p)
                y[p] = _mm_setzero_ps();
        }

        __m128 run (__m128 paths)
        {
            __m128 previousInput = x;
            x = paths;
            for (int p = 0; p < numPairs; ++p)
            {
                const __m128 previousOutput = y[p];
                const __m128 next = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (paths, previousOutput), c[p]), previousInput);
                y[p] = next;
                previousInput = previousOutput;
                paths = next;
            }
            return paths;
        }

        // paths holds (later, earlier) per channel; the result holds the half-sum of the two
        // paths as (left, right, left, right).
        __m128 downsample (__m128 paths)
        {
            const __m128 out = run (paths);
            const __m128 even = _mm_shuffle_ps (out, out, _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 odd = _mm_shuffle_ps (out, out, _MM_SHUFFLE (3, 1, 3, 1));
            return _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (even, odd));
        }
    };

    Stage<sharpCoefs> upSharp, downSharp;
    Stage<NumCoefs> upGentle2, upGentle3, downGentle2, downGentle3;
};
