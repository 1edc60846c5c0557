#pragma once

namespace actionpane {

// Holds the place of the app's store-review service: nothing in the share entry asks for a review.
class StoreReviewServiceMock
{ };

} // namespace actionpane
