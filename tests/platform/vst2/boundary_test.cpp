// The C boundary of our VST 2.4 layer: a plug-in whose every call throws is
// driven through the AEffect record as a host drives it, and no exception
// reaches the host.
#include "audioeffectx.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// This is the host callback the plug-in is built with. It answers audioMasterVersion with 2400 and
// every other opcode with 0.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Thrower's destructor sets this, so the test can see that effClose freed the plug-in even though
// its close threw; the test resets it before starting.
bool destroyed = false;

class Thrower : public AudioEffectX {
public:
    Thrower() : AudioEffectX(host, 1, 1)
    {
        setNumInputs(0);
        setNumOutputs(2);
        // Double-precision processing is advertised so that the record's processDoubleReplacing
        // entry reaches the throwing override below.
        canDoubleReplacing(true);
    }
    ~Thrower() override { destroyed = true; }
    void setParameter(VstInt32, float) override { throw std::runtime_error("setParameter"); }
    float getParameter(VstInt32) override { throw std::runtime_error("getParameter"); }
    // This throws std::bad_alloc rather than runtime_error, so the test also covers other standard
    // exception types.
    void setBlockSize(VstInt32) override { throw std::bad_alloc(); }
    void resume() override { throw std::runtime_error("resume"); }
    void close() override { throw std::runtime_error("close"); }
    VstInt32 processEvents(VstEvents*) override { throw std::runtime_error("processEvents"); }
    VstInt32 getChunk(void**, bool) override { throw 7; }  // not even an exception class
    void process(float**, float**, VstInt32) override { throw std::runtime_error("process"); }
    // It writes one sample before throwing, so the test's all-zero check shows that a failed
    // block's partial output does not reach the host.
    void processReplacing(float**, float** outputs, VstInt32) override
    {
        outputs[0][0] = 0.9f;  // half written
        throw std::runtime_error("processReplacing");
    }
    void processDoubleReplacing(double**, double** outputs, VstInt32) override
    {
        outputs[1][3] = 0.9;
        throw std::runtime_error("processDoubleReplacing");
    }
};

TEST(PluginBoundary, NoExceptionReachesTheHost)
{
    destroyed = false;
    // The plug-in is never deleted here; the effClose dispatch at the end is what destroys it.
    AEffect* e = (new Thrower)->getAeffect();

    EXPECT_NO_THROW(e->setParameter(e, 0, 0.5f));
    float value = -1.f;
    // value starts at -1, so the check below sees getParameter's fallback answer of 0 and not an
    // untouched variable.
    EXPECT_NO_THROW(value = e->getParameter(e, 0));
    EXPECT_EQ(value, 0.f);

    struct Case {
        VstInt32 opcode;
        VstIntPtr value;
    };
    void* chunk = nullptr;
    VstEvents events{};
    // Each opcode reaches one throwing override: effSetBlockSize with the largest VstInt32 value
    // reaches setBlockSize, effMainsChanged with 1 reaches resume, and effGetChunk and
    // effProcessEvents reach getChunk and processEvents. Each must answer 0.
    for (Case c : {Case{effSetBlockSize, 0x7fffffff}, Case{effMainsChanged, 1}, Case{effGetChunk, 0},
                   Case{effProcessEvents, 0}}) {
        // getChunk and processEvents are given real pointers to write to or read; the other
        // opcodes get null.
        void* ptr = c.opcode == effGetChunk ? (void*)&chunk : c.opcode == effProcessEvents ? (void*)&events : nullptr;
        VstIntPtr answer = -1;
        EXPECT_NO_THROW(answer = e->dispatcher(e, c.opcode, 0, c.value, ptr, 0.f)) << c.opcode;
        EXPECT_EQ(answer, 0) << c.opcode;
    }

    std::vector<float> left(64, 0.7f), right(64, 0.7f);
    float* out[2] = {left.data(), right.data()};
    // The input array is null because Thrower declares no inputs and throws before reading any.
    EXPECT_NO_THROW(e->processReplacing(e, nullptr, out, 64));
    EXPECT_EQ(left, std::vector<float>(64, 0.f)) << "a failed block is silence";
    EXPECT_EQ(right, std::vector<float>(64, 0.f));
    // For process, only the absence of an escaping exception is checked; the buffers are not
    // inspected afterwards.
    EXPECT_NO_THROW(e->process(e, nullptr, out, 64));

    std::vector<double> dl(64, 0.7), dr(64, 0.7);
    double* dout[2] = {dl.data(), dr.data()};
    EXPECT_NO_THROW(e->processDoubleReplacing(e, nullptr, dout, 64));
    // Only the right channel is compared, because processDoubleReplacing wrote into it before
    // throwing.
    EXPECT_EQ(dr, std::vector<double>(64, 0.0));

    // Closing frees the plug-in even when its own close throws.
    VstIntPtr closed = 0;
    EXPECT_NO_THROW(closed = e->dispatcher(e, effClose, 0, 0, nullptr, 0.f));
    // effClose answers 1 even though close threw.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(destroyed);
}

}  // namespace
