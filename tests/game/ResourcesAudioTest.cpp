/*
 * Tests the audio calls of the Lua resource bindings through the ScriptedResources fixture. Its
 * helpers run script snippets and return their error text, booleans and numbers, and its registry
 * gives direct access to the created output and clips. Every test starts with the stereo tone
 * saved as tone.wav. startOutput creates and starts an output with two tracks, 16 bits and 44100
 * Hz, and soundOf reads a clip's sample bytes from a chosen offset, apart from any playback.
 */
#include "ScriptedResources.h"
#include "audio/AudioTestData.h"
#include <audio/AudioClipCursor.h>
#include <lua/LuaException.h>
#include <fstream>

namespace
{

using audiotest::Bytes;

/** Offset of the samples in the WAV files written here: RIFF header, fmt chunk, data header. */
const int WAV_DATA_OFFSET = 44;

class ResourcesAudio : public ScriptedResources
{
protected:
	/** Two seconds of a stereo tone: it keeps playing while a test looks. */
	const Bytes wav = audiotest::wavFile({{"fmt ", audiotest::fmtBody(1, 2, 44100, 16)},
		{"data", audiotest::sine16(88200, 2, 44100, 440.0, 8000.0)}});

	ResourcesAudio()
	{
		saveBytes("tone.wav", wav);
	}

	void saveBytes(const std::string& name, const Bytes& bytes) const
	{
		std::ofstream(dir.file(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}

	void startOutput()									{ run("res.createAudioOutput(2, 16, 44100) res.startAudioOutput()"); }

	/** Bytes of a clip's sound from an offset. */
	Bytes soundOf(const char* name, int offset, int bytes) const
	{
		// The cursor's position is set before getData, so reading starts at that byte of the
		// clip's samples.
		Bytes data(static_cast<size_t>(bytes));
		lang::Ptr<audio::AudioClipCursor> cursor = new audio::AudioClipCursor;
		cursor->position = offset;
		registry.getAudio(name)->getData(data.data(), bytes, cursor);
		return data;
	}
};

TEST_F(ResourcesAudio, WithoutAnOutputPlayingThrowsAndQueriesGiveNothing)
{
	const struct
	{
		const char* script;
		const char* message;
	} cases[] = {
		{"res.createAudio('tone.wav', 'beep')", "Trying to create audio but no audio output has been created"},
		{"res.playAudio('beep')", "Trying to play audio clip but no audio output has been created"},
		{"res.stopAudio('beep')", "Trying to stop audio clip but no audio output has been created"},
		{"res.stopAllAudio()", "Trying to stop all audio clips but no audio output has been created"},
		{"res.startAudioOutput()", "Trying to start audio output but no audio output has been created"},
		{"res.startAudioInput()", "Trying to start audio input but no audio input has been created"},
		{"res.stopAudioOutput() res.stopAudioInput() res.setMasterVolume(0.5) res.setTrackVolume(0.5, 0)", "no exception"},
	};
	// Each call that needs an output throws its own message. Stopping and setting volumes without
	// an output throw nothing, as the last case shows.
	for (const auto& c : cases)
		EXPECT_EQ(c.message, error(c.script)) << c.script;
	// Without an output, queries answer false and 0 instead of throwing.
	EXPECT_FALSE(boolean("res.isAudioPlaying('beep') or res.isAudioPlaying(0)"));
	EXPECT_EQ(std::vector<float>({0}), numbers("res.getTrackVolume(0)"));
	EXPECT_EQ(0.f, res->getMasterVolume());
}

TEST_F(ResourcesAudio, PlayedClipIsFoundByIdNumericStringAndName)
{
	startOutput();
	run("res.createAudio('tone.wav', 'beep') id = res.playAudio('beep')");
	const float id = numbers("id")[0];
	EXPECT_GE(id, 0.f);
	// A playing clip is found by its id, by that id as a string and by its name. A table, another
	// id and an unknown name find nothing, and playing an unknown name returns -1.
	EXPECT_TRUE(boolean("res.isAudioPlaying(id) and res.isAudioPlaying(tostring(id)) and res.isAudioPlaying('beep')"));
	EXPECT_FALSE(boolean("res.isAudioPlaying({}) or res.isAudioPlaying(id + 1) or res.isAudioPlaying('other')"));
	EXPECT_EQ(std::vector<float>({-1}), numbers("res.playAudio('other')"));
	run("res.stopAudio('beep')");
	EXPECT_FALSE(boolean("res.isAudioPlaying(id)"));
}

TEST_F(ResourcesAudio, PlayWithOnlyANameUsesTrackZero)
{
	startOutput();
	// Track 0 may hold only one clip at a time.
	registry.getAudioOutput()->setClipCountLimit(0, 1);
	run("res.createAudio('tone.wav', 'beep')");
	// The name-only play takes track 0 and id 0. A second play on track 0 is refused with -1, and
	// a play on track 1 gets id 1.
	EXPECT_EQ(std::vector<float>({0, -1, 1}), numbers("res.playAudio('beep'), res.playAudio('beep', 1, false, 0), res.playAudio('beep', 1, false, 1)"));
	EXPECT_EQ("no exception", error("res.stopAllAudio()"));
	EXPECT_FALSE(boolean("res.isAudioPlaying('beep')"));

	// Volume comes first and track second; the track 1.9 lands on track 1, leaving track 0 at 1.
	run("res.setTrackVolume(0.5, 1.9) res.setMasterVolume(0.25)");
	EXPECT_EQ(std::vector<float>({1, 0.5}), numbers("res.getTrackVolume(0), res.getTrackVolume(1)"));
	EXPECT_EQ(0.25f, res->getMasterVolume());
}

TEST_F(ResourcesAudio, ReplacingAPlayingClipStopsIt)
{
	startOutput();
	run("res.createAudio('tone.wav', 'beep') id = res.playAudio('beep', 0.5, true)");
	EXPECT_TRUE(boolean("res.isAudioPlaying(id)"));
	// Creating a clip under a playing clip's name stops the playing one.
	run("res.createAudio('tone.wav', 'beep', false)");
	EXPECT_FALSE(boolean("res.isAudioPlaying(id)"));
}

TEST_F(ResourcesAudio, StreamedClipsReadTheFileAsTheyPlayDecodedOnesAtOnce)
{
	startOutput();
	// Passing nil as the third argument throws, while omitting it or passing false does not.
	EXPECT_THROW(run("res.createAudio('tone.wav', 'beep', nil)"), lua::LuaException);
	run("res.createAudio('tone.wav', 'streamed') res.createAudio('tone.wav', 'decoded', false)");

	Bytes silent = wav;
	std::fill(silent.begin() + WAV_DATA_OFFSET, silent.end(), 0);
	// The file is silenced after both clips exist. The streamed clip then reads zeros, while the
	// decoded one still holds the original samples.
	saveBytes("tone.wav", silent);
	// Far into the file, past whatever the stream has buffered.
	const int offset = 300000;
	// The reference bytes are taken from the same offset in the original file's sample data.
	const Bytes original(wav.begin() + WAV_DATA_OFFSET + offset, wav.begin() + WAV_DATA_OFFSET + offset + 64);
	EXPECT_NE(Bytes(64, 0), original);
	EXPECT_EQ(Bytes(64, 0), soundOf("streamed", offset, 64));
	EXPECT_EQ(original, soundOf("decoded", offset, 64));
}

TEST_F(ResourcesAudio, Mp3StreamsEvenWhenAskedToDecode)
{
	const std::string command = "lame --quiet -b 128 '" + dir.file("tone.wav") + "' '" + dir.file("tone.mp3") + "' 2>/dev/null";
	// The test needs the lame encoder to make its MP3 and is skipped where the command fails.
	if (std::system(command.c_str()) != 0)
		GTEST_SKIP() << "lame is not installed";
	startOutput();
	run("res.createAudio('tone.mp3', 'mp3', false)");
	// A streamed MP3 does not know its decoded length.
	EXPECT_EQ(-1, registry.getAudio("mp3")->dataSize());
	EXPECT_GE(numbers("res.playAudio('mp3')")[0], 0.f);
}

} // namespace
