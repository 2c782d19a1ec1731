#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Simulator/device_library_common/generated_batch.h"
#include "Simulator/device_library_common/topology_base.h"
#include "Simulator/device_library_interface/evaluation_data.h"
#include "models/builds/wavepath_models/gen/rectangular_waveguide_device_batch.h"
#include "models/builds/wavepath_models/gen/rectangular_waveguide_termination_device_batch.h"
#include "models/builds/wavepath_models/gen/rwg_device_batch.h"
#include "support/recording_assert.h"

namespace {

using vesko::stamp_descriptor_base;
using vesko::stamp_identifier;
using vesko::topology_base;
using vesko::variable_identifier;
using wavepath_test::recording_assertions;

// What each model should tell the host, written out independently of the
// generated description.
struct expected_model {
  std::string name;
  std::vector<std::string> nodes;
  std::vector<std::string> model_parameters;
  std::vector<std::string> instance_parameters;
  // The generated batch operations of the model.
  topology_base* (*get_topology)(std::uint32_t);
  std::uint32_t (*choose_evaluation)(std::uint32_t, std::uint32_t);
  vesko::evaluation_function (*evaluation_tag)(std::uint32_t);
  const char* (*model_name)();
  vesko::query_result (*batch_query_18)();
};

template <class M>
expected_model describe(std::string name, std::vector<std::string> nodes, std::vector<std::string> model_names,
                        std::vector<std::string> instance_names) {
  using batch = vesko::generated_batch<M>;
  return {std::move(name),       std::move(nodes),         std::move(model_names),
          std::move(instance_names), &batch::get_topology, &batch::choose_evaluation,
          &batch::evaluation_tag,    &batch::model_name,   &batch::batch_query_18};
}

const std::vector<expected_model>& models() {
  static const std::vector<expected_model> all = {
      describe<vesko::rectangular_waveguide>("rectangular_waveguide", {"n1", "n2"}, {},
                                             {"A", "B", "p", "substrate"}),
      describe<vesko::rectangular_waveguide_termination>("rectangular_waveguide_termination", {"n1"}, {},
                                                         {"A", "B", "substrate"}),
      describe<vesko::rwg>("rwg", {"ignore"},
                           {"type", "er", "ur", "tand", "met1", "t1", "met2", "t2", "met3", "t3", "rgh"}, {}),
  };
  return all;
}

std::vector<std::uint32_t> range(const std::uint32_t* begin, const std::uint32_t* end) {
  return begin == nullptr ? std::vector<std::uint32_t>() : std::vector<std::uint32_t>(begin, end);
}

struct expected_stamp {
  std::uint32_t count2;  // UINT32_MAX: the model's node count
  std::vector<std::uint32_t> first;
};

const std::uint32_t NODES = UINT32_MAX;
const expected_stamp stamps[8] = {
    {1, {}}, {1, {}}, {0, {1, 2}}, {NODES, {0}}, {0, {1, 2}}, {NODES, {0}}, {0, {3}}, {0, {3}},
};

TEST(Topology, EveryStampOfEveryTopologyOfEveryModel) {
  std::set<const void*> stamp_objects;
  std::set<const void*> arrays;
  std::size_t non_empty_ranges = 0;
  for (const auto& m : models()) {
    for (std::uint32_t t = 0; t < 2; ++t) {
      topology_base* topology = m.get_topology(t);
      ASSERT_NE(topology, nullptr);
      for (std::uint32_t s = 0; s < 8; ++s) {
        SCOPED_TRACE(m.name + " topology " + std::to_string(t) + " stamp " + std::to_string(s));
        stamp_descriptor_base* stamp = topology->get_stamp(static_cast<stamp_identifier>(s));
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(stamp, topology->get_stamp(static_cast<stamp_identifier>(s)));
        stamp_objects.insert(stamp);

        const expected_stamp& e = stamps[s];
        EXPECT_EQ(stamp->count0(), 0u);
        EXPECT_EQ(stamp->count1(), 0u);
        EXPECT_EQ(stamp->count2(), e.count2 == NODES ? m.nodes.size() : e.count2);
        EXPECT_EQ(stamp->id_count(), e.first.size());

        const std::uint32_t* begins[4] = {stamp->ids_a_begin(), stamp->ids_b_begin(), stamp->ids_c_begin(),
                                          stamp->ids_d_begin()};
        const std::uint32_t* ends[4] = {stamp->ids_a_end(), stamp->ids_b_end(), stamp->ids_c_end(),
                                        stamp->ids_d_end()};
        const std::vector<std::uint32_t> want[4] = {e.first, {0}, {}, {}};
        for (int r = 0; r < 4; ++r) {
          SCOPED_TRACE("range " + std::to_string(r));
          if (want[r].empty()) {
            EXPECT_EQ(begins[r], nullptr);
            EXPECT_EQ(ends[r], nullptr);
          } else {
            ASSERT_NE(begins[r], nullptr);
            EXPECT_EQ(ends[r] - begins[r], static_cast<std::ptrdiff_t>(want[r].size()));
            EXPECT_EQ(range(begins[r], ends[r]), want[r]);
            arrays.insert(begins[r]);
            ++non_empty_ranges;
          }
        }
      }
    }
  }
  // Three models, two topologies, eight stamps: each its own object and arrays.
  EXPECT_EQ(stamp_objects.size(), 48u);
  EXPECT_EQ(arrays.size(), non_empty_ranges);
}

TEST(Topology, ModelAnswersAreTheSameOnBothTopologies) {
  for (const auto& m : models()) {
    for (std::uint32_t t = 0; t < 2; ++t) {
      SCOPED_TRACE(m.name + " topology " + std::to_string(t));
      topology_base* topology = m.get_topology(t);
      const std::uint32_t counts[8] = {static_cast<std::uint32_t>(m.nodes.size()),
                                       0,
                                       0,
                                       0,
                                       static_cast<std::uint32_t>(m.model_parameters.size()),
                                       static_cast<std::uint32_t>(m.instance_parameters.size()),
                                       0,
                                       0};
      for (std::uint32_t v = 0; v < 8; ++v) {
        EXPECT_EQ(topology->num_variables(static_cast<variable_identifier>(v)), counts[v]) << "type " << v;
      }
      EXPECT_EQ(topology->num_nodes(), m.nodes.size());
      EXPECT_EQ(topology->num_model_parameters(), m.model_parameters.size());
      EXPECT_EQ(topology->num_instance_parameters(), m.instance_parameters.size());
      for (std::uint32_t i = 0; i < m.nodes.size(); ++i) {
        EXPECT_STREQ(topology->node_name(i), m.nodes[i].c_str());
      }
      for (std::uint32_t i = 0; i < m.model_parameters.size(); ++i) {
        EXPECT_STREQ(topology->model_parameter_name(i), m.model_parameters[i].c_str());
      }
      for (std::uint32_t i = 0; i < m.instance_parameters.size(); ++i) {
        EXPECT_STREQ(topology->instance_parameter_name(i), m.instance_parameters[i].c_str());
      }

      EXPECT_EQ(topology->query_1(), 0);
      EXPECT_EQ(topology->query_2(), 0);
      EXPECT_EQ(topology->query_4(), 0);
      EXPECT_EQ(topology->query_5(), 0);
      EXPECT_EQ(topology->query_20(), 0);
      EXPECT_EQ(topology->query_22(), 0);
      EXPECT_EQ(topology->query_8(), 0);
      EXPECT_EQ(topology->query_10(), 0);
      EXPECT_EQ(topology->query_11(), 0);
      EXPECT_EQ(topology->query_12(), 0);
      EXPECT_EQ(topology->query_28(), 0);
      EXPECT_EQ(topology->query_29(), 0);
      EXPECT_EQ(topology->query_17(), 1);
      for (std::int32_t answer : {topology->query_24(), topology->query_25(), topology->query_27(),
                                  topology->query_31(), topology->query_33(), topology->query_34()}) {
        EXPECT_EQ(static_cast<std::uint32_t>(answer), 0xFFFFFFFFu);
      }
    }
    EXPECT_NE(m.get_topology(0), m.get_topology(1));
    EXPECT_NE(m.get_topology(0)->get_stamp(static_cast<stamp_identifier>(3)),
              m.get_topology(1)->get_stamp(static_cast<stamp_identifier>(3)));
  }
}

TEST(Topology, OperationsGeneratedAsAssertionsAnswerZero) {
  recording_assertions asserts;
  for (const auto& m : models()) {
    for (std::uint32_t t = 0; t < 2; ++t) {
      topology_base* topology = m.get_topology(t);
      asserts.clear();
      EXPECT_EQ(topology->query_9(), 0);
      EXPECT_EQ(topology->query_14(), 0);
      EXPECT_EQ(topology->query_21(), 0);
      EXPECT_EQ(topology->query_23(), 0);
      EXPECT_EQ(topology->query_30(), 0);
      EXPECT_EQ(topology->query_32(), 0);
      EXPECT_EQ(topology->query_18(), 0);
      EXPECT_EQ(asserts.texts(), std::vector<std::string>(7, "0")) << m.name;

      asserts.clear();
      EXPECT_EQ(topology->obsolete_entry(), 0);
      EXPECT_EQ(asserts.texts(),
                std::vector<std::string>{"0 && \"OBSOLETE - Only called by Torvel 3.5.1 or earlier\""});
    }
  }
}

TEST(Topology, LookupsOutsideTheirTablesAssertAndAnswerNothing) {
  recording_assertions asserts;
  for (const auto& m : models()) {
    for (std::uint32_t t = 0; t < 2; ++t) {
      SCOPED_TRACE(m.name + " topology " + std::to_string(t));
      topology_base* topology = m.get_topology(t);
      struct probe {
        std::string text;
        const void* answer;
      };
      auto run = [&](auto call) {
        asserts.clear();
        const void* answer = call();
        return probe{asserts.texts().size() == 1 ? asserts.texts()[0] : "<" + std::to_string(asserts.texts().size()) + ">",
                     answer};
      };
      auto numeric = [&](std::uint32_t v) {
        asserts.clear();
        std::uint32_t answer = topology->num_variables(static_cast<variable_identifier>(v));
        EXPECT_EQ(answer, 0u) << v;
        ASSERT_EQ(asserts.texts().size(), 1u);
        EXPECT_EQ(asserts.texts()[0], "type < variable_identifier::max");
      };
      numeric(8);
      numeric(0xFFFFFFFFu);

      const auto nodes = static_cast<std::uint32_t>(m.nodes.size());
      for (std::uint32_t index : {nodes, 0xFFFFFFFFu}) {
        probe p = run([&] { return static_cast<const void*>(topology->node_name(index)); });
        EXPECT_EQ(p.text, "index < NUM_NODES");
        EXPECT_EQ(p.answer, nullptr);
      }
      const auto model_count = static_cast<std::uint32_t>(m.model_parameters.size());
      probe pm = run([&] { return static_cast<const void*>(topology->model_parameter_name(model_count)); });
      EXPECT_EQ(pm.text, model_count == 0 ? "0" : "index < NUM_MODEL_PARAMETERS");
      EXPECT_EQ(pm.answer, nullptr);
      const auto instance_count = static_cast<std::uint32_t>(m.instance_parameters.size());
      probe pi = run([&] { return static_cast<const void*>(topology->instance_parameter_name(instance_count)); });
      EXPECT_EQ(pi.text, instance_count == 0 ? "0" : "index < NUM_INSTANCE_PARAMETERS");
      EXPECT_EQ(pi.answer, nullptr);

      for (std::uint32_t s : {8u, 0xFFFFFFFFu}) {
        probe p = run([&] { return static_cast<const void*>(topology->get_stamp(static_cast<stamp_identifier>(s))); });
        EXPECT_EQ(p.text, "0");
        EXPECT_EQ(p.answer, nullptr);
      }
    }
  }
}

TEST(GeneratedBatch, TopologiesModelNameAndQuery) {
  recording_assertions asserts;
  for (const auto& m : models()) {
    SCOPED_TRACE(m.name);
    asserts.clear();
    EXPECT_EQ(m.get_topology(0), m.get_topology(0));
    EXPECT_EQ(m.get_topology(1), m.get_topology(1));
    EXPECT_TRUE(asserts.texts().empty());
    for (std::uint32_t index : {2u, 0xFFFFFFFFu}) {
      asserts.clear();
      EXPECT_EQ(m.get_topology(index), nullptr);
      EXPECT_EQ(asserts.texts(), std::vector<std::string>{"0"});
    }

    const char* name = m.model_name();
    EXPECT_EQ(name, m.model_name());
    EXPECT_STREQ(name, m.name.c_str());

    asserts.clear();
    EXPECT_EQ(m.batch_query_18(), 0);
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{"0"});
  }
  // Each model's topologies are its own.
  std::set<const void*> all;
  for (const auto& m : models()) {
    all.insert(m.get_topology(0));
    all.insert(m.get_topology(1));
  }
  EXPECT_EQ(all.size(), 6u);
}

TEST(GeneratedBatch, NoModelOffersAnEvaluation) {
  recording_assertions asserts;
  for (const auto& m : models()) {
    asserts.clear();
    for (std::uint32_t p = 0; p < 16; ++p) {
      for (std::uint32_t a = 0; a < 16; ++a) {
        ASSERT_EQ(m.choose_evaluation(p, a), 16u) << m.name << " " << p << " " << a;
      }
    }
    EXPECT_TRUE(asserts.texts().empty());

    asserts.clear();
    EXPECT_EQ(m.choose_evaluation(16, 0), 16u);
    EXPECT_EQ(asserts.texts(), std::vector<std::string>{"proposed_evaluation_id < evaluation_identifier::max"});
    asserts.clear();
    EXPECT_EQ(m.choose_evaluation(0, 0xFFFFFFFFu), 16u);
    EXPECT_EQ(asserts.texts(),
              std::vector<std::string>{"alternative_evaluation_id < evaluation_identifier::max"});
    asserts.clear();
    EXPECT_EQ(m.choose_evaluation(16, 16), 16u);
    EXPECT_EQ(asserts.texts().size(), 2u);
  }
}

TEST(GeneratedBatch, EvaluationTagsAreDistinctFunctionsThatDoNothing) {
  recording_assertions asserts;
  std::set<vesko::evaluation_function> tags;
  for (const auto& m : models()) {
    asserts.clear();
    for (std::uint32_t k = 0; k < 16; ++k) {
      vesko::evaluation_function tag = m.evaluation_tag(k);
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(tag, m.evaluation_tag(k));
      tag();
      tags.insert(tag);
    }
    EXPECT_TRUE(asserts.texts().empty());
    for (std::uint32_t k : {16u, 0xFFFFFFFFu}) {
      asserts.clear();
      EXPECT_EQ(m.evaluation_tag(k), nullptr);
      EXPECT_EQ(asserts.texts(), std::vector<std::string>{"evaluation_id < evaluation_identifier::max"});
    }
  }
  EXPECT_EQ(tags.size(), 48u);
}

TEST(GeneratedBatch, RankedChoice) {
  struct row {
    std::int32_t rp, ra;
    std::uint32_t want;  // 0 proposed, 1 alternative, 16 none
  };
  const row rows[] = {
      {3, 3, 0}, {5, 2, 1}, {-1, 0, 1}, {0, -1, 0}, {-1, -1, 16},
      // Only -1 means unsupported; other negative ranks win.
      {-5, 0, 0}, {0, -5, 1}, {-2, -3, 1},
  };
  const std::uint32_t proposed = 4, alternative = 9;
  for (const row& r : rows) {
    std::array<std::int32_t, 16> ranks;
    ranks.fill(-1);
    ranks[proposed] = r.rp;
    ranks[alternative] = r.ra;
    const std::uint32_t want = r.want == 0 ? proposed : r.want == 1 ? alternative : 16;
    EXPECT_EQ(vesko::choose_ranked_evaluation(ranks, proposed, alternative), want) << r.rp << " " << r.ra;
  }
  // An id outside the table is never chosen.
  std::array<std::int32_t, 16> ranks;
  ranks.fill(0);
  EXPECT_EQ(vesko::choose_ranked_evaluation(ranks, 16, 3), 3u);
  EXPECT_EQ(vesko::choose_ranked_evaluation(ranks, 3, 99), 3u);
  EXPECT_EQ(vesko::choose_ranked_evaluation(ranks, 16, 17), 16u);
}

// The static objects need no code to run before the host can use them: their
// construction is a constant expression.
template <class T>
constexpr bool constant_initialisable() {
  T object{};
  static_cast<void>(object);
  return true;
}
static_assert(constant_initialisable<vesko::topology<vesko::rwg, 1>>(), "");
static_assert(constant_initialisable<vesko::topology<vesko::rectangular_waveguide, 0>::stamp<7>>(), "");

TEST(EvaluationKinds, PseudoTransientIsDestroyedThroughEitherBase) {
  static_assert(std::has_virtual_destructor<vesko::single_sxx_evaluation>::value, "");
  static_assert(std::is_base_of<vesko::single_time_domain_evaluation, vesko::pseudo_transient_evaluation>::value,
                "");
  static_assert(std::is_base_of<vesko::no_diff_t_evaluation, vesko::pseudo_transient_evaluation>::value, "");
  static_assert(!std::is_base_of<vesko::no_diff_t_evaluation, vesko::op_no_diff_t_evaluation>::value, "");
  // Deleting through either base must reach the whole object (the sanitizer
  // build reports a mismatch otherwise).
  std::unique_ptr<vesko::single_time_domain_evaluation> first(new vesko::pseudo_transient_evaluation);
  std::unique_ptr<vesko::no_diff_t_evaluation> second(new vesko::pseudo_transient_evaluation);
  EXPECT_NE(dynamic_cast<vesko::pseudo_transient_evaluation*>(second.get()), nullptr);
}

}  // namespace
