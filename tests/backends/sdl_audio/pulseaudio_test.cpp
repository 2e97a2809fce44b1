// SDL's PulseAudio driver against a server of the test's own (a null sink in a private folder):
// the device opens and closes on it as on a student's desktop, and under LeakSanitizer what
// that driver keeps at its close is no leak of ours (tests/lsan.supp says which).

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/private_sound_server.h"

namespace tavorin {
namespace {

void silence(void*, Uint8* stream, int length) {
  SDL_memset(stream, 0, static_cast<std::size_t>(length));
}

TEST(PulseAudio, TheDeviceOpensAndClosesOnAServerAgainAndAgain) {
  testing::PrivateSoundServer server;
  std::string why;
  if (!server.start(why)) {
    GTEST_SKIP() << why;
  }
  for (const auto& [name, value] : server.environment()) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  for (int opening = 0; opening < 3; ++opening) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "pulseaudio");
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = silence;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    ASSERT_NE(device, 0u) << SDL_GetError();
    SDL_PauseAudioDevice(device, 0);
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (const auto& entry : server.environment()) {
    ::unsetenv(entry.first.c_str());
  }
}

}  // namespace
}  // namespace tavorin
