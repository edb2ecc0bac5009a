#pragma once
// What an interstitial is loaded with. Our providers need no targeting, so a request carries
// nothing yet; it is still built and handed over, as advertising SDKs expect.
namespace eng {

class AdvertRequest {
 public:
  // Builds a default request.
  class Builder {
   public:
    AdvertRequest Build() const { return AdvertRequest(); }
  };
};

}  // namespace eng
