#include "AudioTestData.h"

#include <audio/AudioInput.h>
#include <audio/AudioOutput.h>
#include <audio/openal/AudioOutputImpl.h>
#include <audio/AudioSession.h>
#include <audio/openal/OpenALDeviceFactory.h>
#include <lang/Exception.h>
#include <lang/Thread.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace audiotest;

namespace {

// A machine without a sound device.
class NoDevice : public audio::OpenALDeviceFactory
{
public:
	ALCdevice* openDevice(const audio::AudioConfiguration&) override { return nullptr; }
	ALCcontext* createContext(ALCdevice*, const audio::AudioConfiguration&) override { return nullptr; }
};

// Renders the output's sound on demand, as 32-bit float stereo frames.
class LoopbackDevice : public audio::OpenALDeviceFactory
{
public:
	ALCdevice* openDevice(const audio::AudioConfiguration&) override
	{
		device = alcLoopbackOpenDeviceSOFT(nullptr);
		return device;
	}

	ALCcontext* createContext(ALCdevice* opened, const audio::AudioConfiguration& config) override
	{
		const ALCint attributes[] = {ALC_FREQUENCY, config.samplesPerSecond, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
									 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
		return alcCreateContext(opened, attributes);
	}

	std::vector<float> render(int frames)
	{
		std::vector<float> out(static_cast<size_t>(frames) * 2);
		alcRenderSamplesSOFT(device, out.data(), frames);
		return out;
	}

	ALCdevice* device = nullptr;
};

// Whether interleaved stereo samples hold sound in every stretch of one period of a tone.
bool soundsThroughout(const std::vector<float>& samples, double toneHz, int samplesPerSecond)
{
	const size_t period = 2 * static_cast<size_t>(std::ceil(samplesPerSecond / toneHz));
	for (size_t at = 0; at < samples.size(); at += period)
	{
		const auto end = samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), at + period));
		if (std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(at), end, [](float sample) { return sample == 0.0f; }))
			return false;
	}
	return true;
}

} // namespace

TEST(AudioOutput, BlockSizeAndFormatTable)
{
	const struct
	{
		audio::AudioConfiguration config;
		int bytes;
		ALenum format;
	} cases[] = {
		{{2, 16, 44100}, 8192, AL_FORMAT_STEREO16},
		{{1, 16, 22050}, 2048, AL_FORMAT_MONO16},
		{{1, 8, 8000}, 256, AL_FORMAT_MONO8},
		{{2, 8, 11025}, 1024, AL_FORMAT_STEREO8},
		{{2, 16, 96000}, 16384, AL_FORMAT_STEREO16},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.bytes, audio::AudioOutputImpl::bufferBytesFor(c.config)) << c.config.samplesPerSecond;
		EXPECT_EQ(c.format, audio::AudioOutputImpl::alFormatFor(c.config));
	}
}

TEST(AudioOutput, UnsupportedConfigurationsThrow)
{
	const struct
	{
		audio::AudioConfiguration config;
		const char* problem;
	} cases[] = {
		{{3, 16, 44100}, "Unsupported count of channels"},
		{{0, 16, 44100}, "Unsupported count of channels"},
		{{2, 24, 44100}, "Unsupported bits per sample"},
		{{1, 12, 44100}, "Unsupported bits per sample"},
		{{2, 16, 44000}, "Unsupported samples per second"},
		{{3, 24, 44000}, "Unsupported count of channels"},
	};
	NoDevice devices;
	for (const auto& c : cases)
	{
		try
		{
			audio::AudioOutput output(c.config, devices);
			FAIL() << c.problem;
		}
		catch (const lang::Exception& e)
		{
			EXPECT_EQ(std::string(c.problem) + " while creating AudioOutput", messageOf(e));
		}
		try
		{
			audio::AudioInput input(c.config);
			FAIL() << c.problem;
		}
		catch (const lang::Exception& e)
		{
			EXPECT_EQ(std::string(c.problem) + " while creating AudioInput", messageOf(e));
		}
	}
	audio::AudioInput input({2, 16, 44100});
	EXPECT_EQ(44100, input.configuration().samplesPerSecond);
	EXPECT_TRUE(input.startInput());
	input.stopInput();
}

TEST(AudioOutput, StartStopAndMasterVolumeOnTheDefaultDevice)
{
	audio::AudioOutput output({2, 16, 44100});
	lang::Ptr<audio::AudioClip> clip = memoryClip(sine16(4410, 2, 44100, 440.0, 8000.0), 2, 16);
	EXPECT_EQ(-1.0f, output.getMasterVolume());
	EXPECT_EQ(-1, output.playClip(clip, 1.0f, false, 0));
	output.stopOutput();
	EXPECT_TRUE(output.startOutput());
	EXPECT_TRUE(output.startOutput());
	EXPECT_EQ(1, audio::AudioOutputImpl::startedCount());
	EXPECT_EQ(1.0f, output.getMasterVolume());
	EXPECT_EQ(0, output.playClip(clip, 1.0f, false, 0));
	output.setMasterVolume(0.25f);
	output.stopOutput();
	EXPECT_EQ(0, audio::AudioOutputImpl::startedCount());
	EXPECT_EQ(-1, output.playClip(clip, 1.0f, false, 0));
	// Instances survive a stop and finish after the next start.
	EXPECT_TRUE(output.isClipPlaying(0));
	EXPECT_TRUE(output.startOutput());
	EXPECT_EQ(0.25f, output.getMasterVolume());
	// However long the device takes to play it on a loaded machine: a clip that never ends ends
	// the test at its time-out.
	while (output.isClipPlaying(clip))
		lang::Thread::sleep(10);
}

TEST(AudioOutput, MasterVolumeSetBeforeTheFirstStartIsKept)
{
	NoDevice devices;
	audio::AudioOutput output({1, 16, 22050}, devices);
	output.setMasterVolume(0.5f);
	output.startOutput();
	EXPECT_EQ(0.5f, output.getMasterVolume());
}

TEST(AudioOutput, SessionStaysActiveUntilTheLastOutputStops)
{
	NoDevice devices;
	audio::AudioOutput first({2, 16, 44100}, devices);
	audio::AudioOutput second({1, 8, 8000}, devices);
	first.startOutput();
	second.startOutput();
	EXPECT_TRUE(audio::AudioSession::isActive());
	EXPECT_EQ(audio::AudioSession::CATEGORY_AMBIENT, audio::AudioSession::category());
	first.stopOutput();
	EXPECT_TRUE(audio::AudioSession::isActive());
	second.stopOutput();
	EXPECT_FALSE(audio::AudioSession::isActive());
}

TEST(AudioOutput, WithoutADeviceItRunsSilentInRealTime)
{
	NoDevice devices;
	audio::AudioOutput output({2, 16, 44100}, devices);
	EXPECT_FALSE(output.startOutput());
	EXPECT_TRUE(output.isRunning());
	// A tenth of a second of sound ends, not at once: the blocks it spans are mixed as real time
	// passes, however late the machine then looks (a clip that never ends ends the test at its
	// time-out).
	lang::Ptr<audio::AudioClip> clip = memoryClip(sine16(4410, 2, 44100, 440.0, 8000.0), 2, 16);
	const auto started = std::chrono::steady_clock::now();
	const int id = output.playClip(clip, 1.0f, false, 0);
	EXPECT_EQ(0, id);
	while (output.isClipPlaying(id))
		lang::Thread::sleep(10);
	EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count(), 50);
	output.stopOutput();
	EXPECT_FALSE(output.isRunning());
}

// Without a sound card the sound libraries' own complaints stay off the standard error and one
// line says that the program runs without sound, however many outputs are made; the environment
// is left as it was. In a process of its own: the libraries read their settings once.
TEST(AudioOutputDeathTest, WithoutASoundCardOneLineSaysSo)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const std::string notice = "No sound device: the game runs without sound\n";
	const std::string opened = "a sound device opened\n";
	EXPECT_EXIT(
		{
			// The tests' environment picks OpenAL's silent driver; this asks for the one that
			// complains on such a machine. Whatever a sound library keeps for the user goes into
			// a folder of the test's own.
			setenv("ALSOFT_DRIVERS", "alsa", 1);
			std::string home = ::testing::TempDir() + "soundless-XXXXXX";
			if (!mkdtemp(&home[0]))
				std::exit(1);
			setenv("HOME", home.c_str(), 1);
			setenv("XDG_CONFIG_HOME", home.c_str(), 1);
			bool sound = false;
			for (int i = 0; i < 2; ++i)
			{
				audio::AudioOutput output({2, 16, 22050});
				sound = output.startOutput();
			}
			if (sound)
				std::fputs(opened.c_str(), stderr);
			if (std::getenv("ALSOFT_LOGLEVEL"))
				std::fputs("the environment was changed\n", stderr);
			std::filesystem::remove_all(home);
			std::exit(0);
		},
		::testing::ExitedWithCode(0), ::testing::AnyOf(::testing::StrEq(notice), ::testing::StrEq(opened)));
}

// The default device and its context opened ahead (while the program starts) go to the next
// output that opens the default device, and closing what was opened ahead leaves them to it.
TEST(AudioOutput, DefaultDeviceOpenedAheadGoesToTheNextOutput)
{
	const audio::AudioConfiguration config{2, 16, 22050};
	audio::OpenALDeviceFactory& devices = audio::OpenALDeviceFactory::systemDefault();
	audio::OpenALDeviceFactory::openSystemDefaultAhead();
	ALCdevice* device = devices.openDevice(config);
	ASSERT_NE(nullptr, device);
	ALCcontext* context = devices.createContext(device, config);
	ASSERT_NE(nullptr, context);
	EXPECT_EQ(device, alcGetContextsDevice(context));
	audio::OpenALDeviceFactory::closeSystemDefaultOpenedAhead();
	EXPECT_EQ(ALC_TRUE, alcMakeContextCurrent(context));
	alcMakeContextCurrent(nullptr);
	alcDestroyContext(context);
	EXPECT_EQ(ALC_TRUE, alcCloseDevice(device));

	// Nothing is left ahead: the next output opens its own.
	audio::AudioOutput output(config);
	EXPECT_TRUE(output.startOutput());
}

TEST(AudioOutput, LoopbackRendersTheMixAtTheMasterVolume)
{
	LoopbackDevice devices;
	audio::AudioOutput output({2, 16, 44100}, devices);
	ASSERT_NE(nullptr, devices.device);
	output.setMasterVolume(0.5f);
	ASSERT_TRUE(output.startOutput());
	// One second of a 1 kHz tone at half of full scale, looping.
	const double peak = 16384.0;
	lang::Ptr<audio::AudioClip> clip = memoryClip(sine16(44100, 2, 44100, 1000.0, peak), 2, 16);
	output.playClip(clip, 1.0f, true, 0);

	// The first blocks were mixed before the clip started, and the device plays silence wherever
	// the refill thread fell behind on a loaded machine: render a block at a time, pausing between
	// blocks as a device does, until one carries the tone throughout, however long that takes.
	float loudest = 0.0f;
	for (bool toneThroughout = false; !toneThroughout; lang::Thread::sleep(20))
	{
		const std::vector<float> samples = devices.render(2048);
		toneThroughout = soundsThroughout(samples, 1000.0, 44100);
		loudest = 0.0f;
		for (float sample : samples)
			loudest = std::max(loudest, std::fabs(sample));
	}
	output.stopOutput();
	const double gainDb = 20.0 * std::log10(loudest / (peak / 32768.0));
	EXPECT_NEAR(-6.02, gainDb, 0.1);
}

namespace {

// What the children below end with when exit ends them without a fault.
constexpr int EXIT_CODE = 3;
// Exits tried in each way: each meets the threads at another point of their work.
constexpr int EXITS = 10;
// How long a tone plays before the exit, and how long the exit lingers after the libraries' own
// teardown, in milliseconds: a few refill passes each.
constexpr unsigned int PLAY_MS = 40;
constexpr unsigned int LINGER_MS = 50;

// Where exit is called from while a tone plays: the main thread (as a window system's handler
// does when its display goes), or a thread of its own while the main thread goes on using the
// output: pausing and resuming it, setting its volume and playing clips.
enum class ExitFrom
{
	MAIN_THREAD,
	OTHER_THREAD,
};

ssize_t writeLingering(void*, const char*, size_t size)
{
	lang::Thread::sleep(LINGER_MS);
	return static_cast<ssize_t>(size);
}

// Makes the coming exit linger after the libraries' own teardown, as a program with more to end
// does: exit writes what the streams hold last, after every exit handler, the dynamic linker's
// teardown of the libraries among them. A thread that still calls the sound library then is met
// every time, not at one exit in a few.
void lingerAfterTeardown()
{
	cookie_io_functions_t functions = {};
	functions.write = writeLingering;
	FILE* stream = fopencookie(nullptr, "w", functions);
	if (stream)
		std::fputc('\n', stream);
}

[[noreturn]] void playAndExit(ExitFrom from)
{
	audio::AudioOutput output({2, 16, 44100});
	lang::Ptr<audio::AudioClip> clip = memoryClip(sine16(4410, 2, 44100, 440.0, 8000.0), 2, 16);
	output.startOutput();
	output.playClip(clip, 1.0f, true, 0);
	lang::Thread::sleep(PLAY_MS);
	lingerAfterTeardown();
	if (from == ExitFrom::MAIN_THREAD)
		std::exit(EXIT_CODE);
	std::thread([] { std::exit(EXIT_CODE); }).detach();
	for (int i = 0;; ++i)
	{
		output.stopOutput();
		output.startOutput();
		output.setMasterVolume(i % 2 ? 0.5f : 1.0f);
		output.playClip(clip, 1.0f, false, 1);
	}
}

} // namespace

// An exit while the refill thread tops up the source ends the process with the exit's code,
// wherever it is called: the sound library's teardown at exit meets no refill and no call from
// the application's side.
TEST(AudioOutputDeathTest, AnExitWhileAToneIsPlayingEndsWithItsCode)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	for (const ExitFrom from : {ExitFrom::MAIN_THREAD, ExitFrom::OTHER_THREAD})
		for (int attempt = 0; attempt < EXITS; ++attempt)
			EXPECT_EXIT(playAndExit(from), ::testing::ExitedWithCode(EXIT_CODE), "") << static_cast<int>(from) << " exit " << attempt;
}
