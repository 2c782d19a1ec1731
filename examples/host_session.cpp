// A host session against the built library, as a simulator would run one:
// load the library, file a copper-walled WR-90 medium through an rwg model
// card, commit a 10 cm waveguide section over a sweep across its band and
// print the scattering parameters the library hands back.
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "host/library_api.h"
#include "host/test_host.h"

namespace {

const double pi = 3.14159265358979323846;

double db(std::complex<double> s) { return 20.0 * std::log10(std::abs(s)); }

}  // namespace

int main(int argc, char** argv) {
  using wavepath_test::host_session;
  const std::string path = argc > 1 ? argv[1] : "./libwavepath_models.so";
  wavepath_test::library_api api = wavepath_test::library_api::load(path);
  if (!api.complete()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), api.error.c_str());
    return 1;
  }
  const unsigned version = api.get_version();
  std::printf("library  %s: version 0x%x, build %s, compiler %s\n", path.c_str(), version,
              api.get_build_type(), api.get_compiler_name());
  std::printf("models  ");
  for (int i = 0; i < api.num_models_supported(); ++i) std::printf(" %s", api.model_name(i));
  std::printf("\n\n");

  int status = 0;
  {
    wavepath_test::test_host host;
    for (double f = 6.0e9; f <= 13.0e9 + 1.0; f += 0.5e9) host.frequencies.push_back(f);

    // The medium: air filling with a small loss tangent, copper walls
    // (1.72 micro-ohm cm, 5 um thick).
    host_session media(api, host, "rwg");
    media.install_host_functions();
    void* card = media.new_model();
    media.set_name(card, "WR90_CU");
    media.set_real(card, "er", 1.0);
    media.set_real(card, "ur", 1.0);
    media.set_real(card, "tand", 1e-4);
    media.set_real(card, "met1", 1.72);
    media.set_real(card, "t1", 5e-6);
    if (media.commit_model(card) < 0) {
      std::fprintf(stderr, "the rwg model card was refused\n");
      return 1;
    }

    // The section: WR-90 (22.86 mm by 10.16 mm, cut-off 6.557 GHz), 10 cm long.
    host_session guides(api, host, "rectangular_waveguide");
    guides.install_host_functions();
    guides.add_model("wg");
    void* section = guides.new_instance(0);
    guides.set_name(section, "W1");
    guides.set_real(section, "a", 0.02286);
    guides.set_real(section, "b", 0.01016);
    guides.set_real(section, "p", 0.1);
    guides.set_string(section, "substrate", "WR90_CU");
    const std::uint32_t handle = guides.commit_instance(section);

    for (const auto& message : host.messages)
      std::printf("host message (severity %d): %s\n", message.severity, message.text.c_str());
    const wavepath_test::host_object* model =
        host.find_object("model", "rectangular_waveguide_sp_model_0");
    if (handle == 0xFFFFFFFFu || !model || !model->vectors.count("data")) {
      std::fprintf(stderr, "the waveguide section was not committed\n");
      status = 1;
    } else {
      const std::vector<double>& data = model->vectors.at("data");
      std::printf("generated %s \"%s\" with instance \"s\"\n", model->type.c_str(),
                  model->name.c_str());
      std::printf("%10s %12s %12s %14s\n", "f (GHz)", "|S11| (dB)", "|S21| (dB)", "arg S21 (deg)");
      const std::size_t count = static_cast<std::size_t>(data[0]);
      for (std::size_t i = 0; i < count; ++i) {
        const double* point = &data[1 + i * 9];
        const std::complex<double> s11(point[1], point[2]);
        const std::complex<double> s21(point[3], point[4]);
        std::printf("%10.2f %12.3f %12.3f %14.2f\n", point[0] / 1e9, db(s11), db(s21),
                    std::arg(s21) * 180.0 / pi);
      }
    }
  }
  api.unload();
  return status;
}
