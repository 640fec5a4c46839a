// Cparameter_t and the records it holds, to and from JSON, for the
// command-line client and tests. Fields go by their upper-case names
// (record members by their own names); the writer leaves out fields that
// hold their default. Reading fails (false and a message) on an unknown
// field or a value of the wrong JSON type. Stateless; safe from any thread.
#ifndef TARVINO_TESTS_SUPPORT_PARAMETERJSON_H_
#define TARVINO_TESTS_SUPPORT_PARAMETERJSON_H_

#include <nlohmann/json.hpp>

#include <string>

#include "common/Cparameter_t.h"

bool ParameterFromJson(const nlohmann::json& in, Cparameter_t& out,
                       std::string& error);
nlohmann::json ParameterToJson(const Cparameter_t& parameter);

#endif  // TARVINO_TESTS_SUPPORT_PARAMETERJSON_H_
