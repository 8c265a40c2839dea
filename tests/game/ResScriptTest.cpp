/*
 * Runs one Lua script against game::LuaResources bound to a device over a 64 x 48 headless GL
 * surface, then checks the pixels it drew and that the clip it started plays. The files come
 * first, written to a temporary folder: an atlas of a red and a green square, a sprite sheet and a
 * bitmap font cut from it, a text set holding "GG" under the id greeting, and a WAV tone.
 */
#include "GameTestFiles.h"
#include "SquaresPng.h"
#include "audio/AudioTestData.h"
#include "lua/ScriptRunner.h"
#include <game/LuaResources.h>
#include <gtest/gtest.h>

namespace
{

TEST(ResScript, LoadsDrawsAndPlaysEverythingThroughTheScriptTable)
{
	HeadlessGL gl(64, 48);
	ASSERT_TRUE(gl.complete());
	TempDir dir;
	dir.write("atlas.png", squaresPng({RED, GREEN}));
	dir.write("sheet.chnk", singleChunkFile("SPRT", sheetBody("atlas.png", {{"red", 0, 0, 8, 8, 4, 4}})));
	dir.write("font.chnk", singleChunkFile("FONT", fontBody("atlas.png", 10, 2, {{'G', 8, 0, 8, 8, 8}})));
	ChunkWriter texts;
	texts.chunk("LDAT", stringList({"en_EN"})).chunk("LIDS", stringList({"greeting"})).chunk("TXGP", ::texts({"GG"}));
	ChunkWriter chunks;
	dir.write("texts.chnk", ChunkWriter::file(chunks.chunk("TEXT", versioned(texts))));
	const audiotest::Bytes wav = audiotest::wavFile({{"fmt ", audiotest::fmtBody(1, 1, 22050, 16)},
		{"data", audiotest::sine16(44100, 1, 22050, 440.0, 8000.0)}});
	std::ofstream(dir.file("tone.wav"), std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

	lang::Ptr<gr::EGL_Context> device = gr::EGL_createContext(gl.width(), gl.height(), gr::Context::ORIENTATION_0, nullptr);
	lang::Ptr<lua::LuaState> lua = new lua::LuaState;
	lang::Ptr<game::LuaResources> res = new game::LuaResources(lua, device);
	// The script reaches the folder through the global dataPath, which must be set before
	// runScript.
	lua->globals().setString("dataPath", dir.file("").c_str());
	runScript(*lua, R"(
		res.setPath(dataPath)
		res.createSpriteSheet('sheet.chnk')
		res.createBitmapFont('font.chnk')
		res.useFont('font')
		res.createTextGroupSet('texts.chnk')
		res.loadLocale('texts', 'en_EN')
		res.drawSprite('red', 14, 14)
		res.drawString('texts', 'greeting', 20, 40, 'BASELINE', 'LEFT')
		res.createAudioOutput(1, 16, 22050)
		res.startAudioOutput()
		res.createAudio('tone.wav', 'tone', false)
		id = res.playAudio('tone')
		playing = res.isAudioPlaying(id)
	)");
	device->present();

	EXPECT_TRUE(lua->globals().getBoolean("playing"));
	// The red sprite is 8 x 8 with its hot spot at 4, 4, so drawn at 14, 14 it covers x and y 10
	// to 17, and column 18 stays black.
	EXPECT_EQ(RED, gl.at(10, 10));
	EXPECT_EQ(RED, gl.at(17, 17));
	EXPECT_EQ(BLACK, gl.at(18, 17));
	// Two glyphs standing on the baseline, two pixels apart.
	EXPECT_EQ(GREEN, gl.at(20, 32));
	EXPECT_EQ(GREEN, gl.at(27, 39));
	EXPECT_EQ(BLACK, gl.at(28, 36));
	EXPECT_EQ(GREEN, gl.at(30, 32));
	EXPECT_EQ(BLACK, gl.at(20, 40));

	res = nullptr;
	lua = nullptr;
	device = nullptr;
}

} // namespace
