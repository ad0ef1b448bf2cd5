/*
 * Declares the handler that the generated Orvel processor calls once a request has been decoded.
 * BackendServer::Start creates one instance for all connections, so its methods can run on several
 * threads at once.
 */
#pragma once

#include "core/platform/orvel/Orvel.h"

namespace kivo::backend {

class BackendServer;

// The Orvel calls as the stand-in answers them.
class BackendService final : public orvel::OrvelIf {
 public:
  // Keeps only a reference, so the server must outlive the service; settings, faults and records
  // stay there.
  explicit BackendService(BackendServer& server) : _server(server) {}

  void login(orvel::LoginResponse& _return, const orvel::LoginRequest& req) override;
  bool trackEvents(const std::string& sessionID, const std::vector<orvel::AnalyticsEvent>& events) override;
  bool isConsentNeeded() override;
  void dataDownloadRequest(orvel::DataAccessResponse& _return, const std::string& sessionID,
                           const orvel::DataAccessInput& params) override;
  void dataRemovalRequest(orvel::DataAccessResponse& _return, const std::string& sessionID,
                          const orvel::DataAccessInput& params) override;

 private:
  void CheckFault(const char* call);
  std::string CheckSession(const std::string& sessionID);
  BackendServer& _server;
};

}  // namespace kivo::backend
