// A stand-in for voxpak that writes, as the clip file of its wave file, the
// arguments it was given, one a line, so that a test sees which program ran
// and exactly what it was told. It writes nothing else and reads no wave.
#include <fstream>
#include <string>

namespace {

bool EndsInWav(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".wav";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  const std::string wave = argv[2];
  const std::string clip = (EndsInWav(wave) ? wave.substr(0, wave.size() - 4) : wave) + ".lh";
  std::ofstream out(clip, std::ios::binary);
  out << "recording voxpak\n" << argv[1] << "\n" << argv[2] << "\n";
  return out ? 0 : 1;
}
