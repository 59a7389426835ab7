#include "platform/vehicles/MobileControls.h"

#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl {

void MobileControls::SetQuality(int level) { engine().setQuality(level); }

void MobileControls::ChangeCamera() {
    if (auto* camera = scene().findObjectOfType<VehicleCamera>()) camera->nextView();
}

Operations MobileControls::operations() const {
    static const Operation table[] = {
        op<&MobileControls::SetQuality>("SetQuality"),
        op<&MobileControls::ChangeCamera>("ChangeCamera"),
    };
    return table;
}

}  // namespace dl
