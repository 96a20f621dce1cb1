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

    // Classical Runge-Kutta step of the same equation.
    T Integrate(T target, T k)
    {
        const T t = target + offset;
        offset = -offset;
        const T v = value;
        const T k1 = (t - v) * k;
        const T k2 = (t - (v + k1 / 2)) * k;
        const T k3 = (t - (v + k2 / 2)) * k;
        const T k4 = (t - (v + k3)) * k;
        value = v + (k1 + 2 * k2 + 2 * k3 + k4) / 6;
        return value;
    }

    T value = 0;
    T offset = (T)1e-5;
    int unused = 0;
};
