// The manual reader's program body.
#pragma once

/// Start-up, the book configuration, then the chapter menu until the program ends.
void velloma_body();
