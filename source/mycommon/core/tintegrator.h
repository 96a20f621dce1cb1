// One-pole integrator toward a target, one step per sample. The tiny offset
// flips sign on every step so a settled state never decays into denormals;
// it rides on the target, so a settled integrator dithers around it.
#pragma once

template <typename T>
class TIntegrator {
public:
    void Load(T x) { value = x; }
    T GetValue() const { return value; }

    // Euler step of dv/dn = (target - v) * k.
    T QIntegrate(T target, T k)
    {
        const T t = target + offset;
        value = value + (t - value) * k;
        offset = -offset;
        return value;
    }

    // Classical Runge-Kutta step of the same equation. For this linear
    // equation the four stages sum to v + (t - v) * StepGain(k), which leaves
    // one multiply on the state's dependent chain.
    T Integrate(T target, T k) { return Step(target, StepGain(k)); }

    // k - k^2/2 + k^3/6 - k^4/24: a rate's Runge-Kutta gain, computed once for
    // every step that uses the same rate.
    static T StepGain(T k) { return k * (1 - k * ((T)0.5 - k * ((T)1 / 6 - k / 24))); }

    // A Runge-Kutta step with a gain from StepGain.
    T Step(T target, T gain)
    {
        const T t = target + offset;
        offset = -offset;
        value = value + (t - value) * gain;
        return value;
    }

    T value = 0;
    T offset = (T)1e-5;
    int unused = 0;
};
