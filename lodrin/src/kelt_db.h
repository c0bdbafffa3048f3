#pragma once

// Closes the client database when it is open (the standard set's last close).
void LodrinKeltClose();
