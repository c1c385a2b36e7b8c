// Written by tools/grid_layouts.py from its split rules; edit the rules, not this file.
#include "effects/image/SuperGridLayout.h"

#include <mutex>

namespace NQVideoEngine {
namespace Core {

namespace {

// Holds the built-in collage layouts as JSON text cut into consecutive pieces, and joins them on
// first request into one string that later requests share. Control enters through the single
// function at the end: the first caller appends the pieces in array order under a once flag, and
// callers after that get a reference to the finished text. The pieces are cut at line breaks
// without regard to JSON structure, so only the joined string is a complete array. Nothing here
// parses or checks the text; a reader of the result has to do that.
const char* const kGridLayoutPieces[] = {
R"GRID([
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "1-1",
    "moveButtons": [],
    "points": []
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "P5",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "1-2",
    "moveButtons": [],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "2-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "2-2",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "RIGHT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "2-3",
    "moveButtons": [],
    "points": []
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "2-4",
    "moveButtons": [],
    "points": []
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "2-5",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.35,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.65,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "2-6",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.65,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.35,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "2-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "2-8",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.666667,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "2-9",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.35
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.65
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "2-10",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.65
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.35
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P6",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "3-1",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "3-2",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-3",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "3-4",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P6",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
)GRID",
R"GRID(          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-5",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "3-6",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "LEFT_TOP",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "3-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "3-8",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "LEFT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-9",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-10",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "3-11",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.183333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.483333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.516667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.816667,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "3-12",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.483333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.183333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.816667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.516667,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-13",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.183333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.483333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.516667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.816667
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "3-14",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.483333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.183333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.816667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.516667
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "4-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P10",
        "x": 0.75,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
)GRID",
R"GRID(          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "4-2",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.75
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P9",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P8",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P8",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "4-3",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.5
      },
      {
        "crossVector": "V1",
        "id": "P9",
        "movable": "NO",
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P8",
        "id": "V1",
        "start": "P7"
      },
      {
        "end": "P6",
        "id": "V2",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "4-4",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "4-5",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "4-6",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P6",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P9",
          "P10",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P6",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "4-7",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "4-8",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P9",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P6",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "4-9",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
)GRID",
R"GRID(          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P9",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.666667,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "4-10",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P9",
          "P10",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "4-11",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "4-12",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P9",
          "P10",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P6",
          "P8",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "4-13",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "4-14",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P8",
        "id": "V1",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P8",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "4-15",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P8",
        "id": "V1",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "LEFT_TOP",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "4-16",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
)GRID",
R"GRID(      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P12"
        ]
      }
    ],
    "id": "5-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.2,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.2,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.4,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.4,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0.6,
        "y": 0
      },
      {
        "id": "P10",
        "x": 0.6,
        "y": 1
      },
      {
        "id": "P11",
        "x": 0.8,
        "y": 0
      },
      {
        "id": "P12",
        "x": 0.8,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "5-2",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.2
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.2
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.4
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.4
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.6
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.6
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.8
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.8
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "5-3",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "5-4",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "5-5",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P11",
          "P12",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P6",
          "RIGHT_BOTTOM",
          "P12"
        ]
      }
    ],
    "id": "5-6",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
)GRID",
R"GRID(        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "5-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P11",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P6",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P9",
          "P10",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P6",
          "RIGHT_BOTTOM",
          "P12"
        ]
      }
    ],
    "id": "5-8",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P11",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.666667,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "5-9",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P11",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.75
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P6",
          "RIGHT_BOTTOM",
          "P12"
        ]
      }
    ],
    "id": "5-10",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P9",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P11",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.75,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "5-11",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P12",
        "scalar": 0.666667,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
)GRID",
R"GRID(        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P9",
          "P10",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "5-12",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P9",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.666667,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P7",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "5-13",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P9",
          "P10",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P11",
          "P12",
          "P7"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P6",
          "P8",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P7",
          "P8",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "5-14",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P14"
        ]
      }
    ],
    "id": "6-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.166667,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.166667,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P11",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P12",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P13",
        "x": 0.833333,
        "y": 0
      },
      {
        "id": "P14",
        "x": 0.833333,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "6-2",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.166667
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.166667
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.833333
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.833333
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P11",
          "P9"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P6",
          "RIGHT_TOP",
)GRID",
R"GRID(          "P10",
          "P12"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P7",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P12",
          "P10",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "6-3",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P7"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P6",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.5
      },
      {
        "crossVector": "V1",
        "id": "P11",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V1",
        "id": "P12",
        "movable": "NO",
        "vector": "V3"
      }
    ],
    "vectors": [
      {
        "end": "P10",
        "id": "V1",
        "start": "P9"
      },
      {
        "end": "P7",
        "id": "V2",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V3",
        "start": "P6"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P11",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P9",
          "P11"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P11",
          "P12",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P9",
          "P10",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P8",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P12",
          "P10",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "6-4",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P9"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P8",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P9",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.666667
      },
      {
        "crossVector": "V1",
        "id": "P11",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V3",
        "id": "P12",
        "movable": "NO",
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P9",
        "id": "V1",
        "start": "P7"
      },
      {
        "end": "P6",
        "id": "V2",
        "start": "P5"
      },
      {
        "end": "P10",
        "id": "V3",
        "start": "P8"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "6-5",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.2
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.4
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.6
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.8
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "RIGHT_TOP",
          "P6",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "6-6",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.2,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.4,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.6,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.8,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "6-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.5
)GRID",
R"GRID(      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "P13",
          "P14",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P6",
          "RIGHT_BOTTOM",
          "P14"
        ]
      }
    ],
    "id": "6-8",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "6-9",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P13",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P12",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P6",
          "P11"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P11",
          "P6",
          "P8",
          "P12"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "P12",
          "P10",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P12",
          "P8",
          "P9",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P9",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "6-10",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P10"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P6"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P9"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.65,
        "y": 0
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P9",
        "x": 1,
        "y": 0.75
      },
      {
        "id": "P10",
        "x": 0.65,
        "y": 1
      },
      {
        "id": "P11",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "crossVector": "V2",
        "id": "P12",
        "movable": "NO",
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.75,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P10",
        "id": "V1",
        "start": "P5"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P7",
          "P8",
          "P6"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P16"
        ]
      }
    ],
    "id": "7-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.142857,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.142857,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0.285714,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.285714,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0.428571,
        "y": 0
      },
      {
        "id": "P10",
        "x": 0.428571,
        "y": 1
      },
      {
        "id": "P11",
        "x": 0.571429,
        "y": 0
      },
      {
        "id": "P12",
        "x": 0.571429,
        "y": 1
      },
      {
        "id": "P13",
        "x": 0.714286,
        "y": 0
      },
      {
        "id": "P14",
        "x": 0.714286,
        "y": 1
      },
      {
        "id": "P15",
        "x": 0.857143,
        "y": 0
      },
      {
        "id": "P16",
        "x": 0.857143,
        "y": 1
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "RIGHT_TOP",
          "P6",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "7-2",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
)GRID",
R"GRID(        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.142857
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.142857
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.285714
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.285714
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.428571
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.428571
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.571429
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.571429
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.714286
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.714286
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.857143
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.857143
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-3",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.166667
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.833333
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "RIGHT_TOP",
          "P6",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "7-4",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.166667,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.833333,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-5",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.2
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.4
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.6
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.8
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "RIGHT_TOP",
          "P6",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "P15",
          "P16",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P6",
          "RIGHT_BOTTOM",
          "P16"
        ]
      }
    ],
    "id": "7-6",
)GRID",
R"GRID(    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.2,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.4,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.6,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.8,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P15",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "P13",
          "P14",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P6",
          "RIGHT_BOTTOM",
          "P16"
        ]
      }
    ],
    "id": "7-8",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.666667,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-9",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P13",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P15",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.75
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P11",
          "P12",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
)GRID",
R"GRID(      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P6",
          "RIGHT_BOTTOM",
          "P16"
        ]
      }
    ],
    "id": "7-10",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P13",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.75,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-11",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.2
      },
      {
        "id": "P11",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.4
      },
      {
        "id": "P13",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.6
      },
      {
        "id": "P15",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.8
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P6",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "P9",
          "P10",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P6",
          "RIGHT_BOTTOM",
          "P16"
        ]
      }
    ],
    "id": "7-12",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 0.2,
        "y": 1
      },
      {
        "id": "P11",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.4,
        "y": 1
      },
      {
        "id": "P13",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.6,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.8,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "7-13",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P8",
        "x": 1,
        "y": 0.166667
      },
      {
        "id": "P9",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P11",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P13",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P15",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.833333
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P13",
          "P11"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P6",
          "P7",
          "P15",
          "P14"
)GRID",
R"GRID(        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P7",
          "RIGHT_TOP",
          "P12",
          "P15"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P8",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P9",
          "P8"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P14",
          "P15",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P15",
          "P12",
          "RIGHT_BOTTOM",
          "P10"
        ]
      }
    ],
    "id": "8-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P8"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P6",
          "P9"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P7",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P8",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P10",
        "x": 0.75,
        "y": 1
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.5
      },
      {
        "crossVector": "V1",
        "id": "P13",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V1",
        "id": "P14",
        "movable": "NO",
        "vector": "V3"
      },
      {
        "crossVector": "V1",
        "id": "P15",
        "movable": "NO",
        "vector": "V4"
      }
    ],
    "vectors": [
      {
        "end": "P12",
        "id": "V1",
        "start": "P11"
      },
      {
        "end": "P8",
        "id": "V2",
        "start": "P5"
      },
      {
        "end": "P9",
        "id": "V3",
        "start": "P6"
      },
      {
        "end": "P10",
        "id": "V4",
        "start": "P7"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P13",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P10",
          "P13"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P7",
          "P13",
          "P14",
          "P8"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P13",
          "P10",
          "P11",
          "P14"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P8",
          "P14",
          "P15",
          "P9"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P14",
          "P11",
          "P12",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P9",
          "P15",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P15",
          "P12",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-2",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P10"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P8",
          "P11"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P11",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.75
      },
      {
        "crossVector": "V1",
        "id": "P13",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V3",
        "id": "P14",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V4",
        "id": "P15",
        "movable": "NO",
        "vector": "V2"
      }
    ],
    "vectors": [
      {
        "end": "P10",
        "id": "V1",
        "start": "P7"
      },
      {
        "end": "P6",
        "id": "V2",
        "start": "P5"
      },
      {
        "end": "P11",
        "id": "V3",
        "start": "P8"
      },
      {
        "end": "P12",
        "id": "V4",
        "start": "P9"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "P18",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-3",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.142857
      },
      {
        "id": "P8",
        "scalar": 0.142857,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.285714
      },
      {
        "id": "P10",
        "scalar": 0.285714,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.428571
      },
      {
        "id": "P12",
        "scalar": 0.428571,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.571429
      },
      {
        "id": "P14",
        "scalar": 0.571429,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.714286
      },
      {
        "id": "P16",
        "scalar": 0.714286,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0,
        "y": 0.857143
      },
      {
        "id": "P18",
        "scalar": 0.857143,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "RIGHT_TOP",
          "P6",
          "P18"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "8-4",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.142857,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.142857,
        "vector": "V1"
)GRID",
R"GRID(      },
      {
        "id": "P9",
        "x": 0.285714,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.285714,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.428571,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.428571,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.571429,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.571429,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.714286,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.714286,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0.857143,
        "y": 0
      },
      {
        "id": "P18",
        "scalar": 0.857143,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-5",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.166667
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.833333
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P17",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "RIGHT_TOP",
          "P6",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "P17",
          "P18",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P6",
          "RIGHT_BOTTOM",
          "P18"
        ]
      }
    ],
    "id": "8-6",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.166667,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.833333,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P17",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-7",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.2
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.4
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.6
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.8
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P17",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
)GRID",
R"GRID(      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "RIGHT_TOP",
          "P6",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "P15",
          "P16",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P6",
          "RIGHT_BOTTOM",
          "P18"
        ]
      }
    ],
    "id": "8-8",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.2,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.4,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.6,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.8,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P17",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.666667,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-9",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P15",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P17",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.75
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "P13",
          "P14",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P6",
          "RIGHT_BOTTOM",
          "P18"
        ]
      }
    ],
    "id": "8-10",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P17",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.75,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-11",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
)GRID",
R"GRID(        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.2
      },
      {
        "id": "P13",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.4
      },
      {
        "id": "P15",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.6
      },
      {
        "id": "P17",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.8
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "RIGHT_TOP",
          "P6",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "P11",
          "P12",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P6",
          "RIGHT_BOTTOM",
          "P18"
        ]
      }
    ],
    "id": "8-12",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 0.2,
        "y": 1
      },
      {
        "id": "P13",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.4,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.6,
        "y": 1
      },
      {
        "id": "P17",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.8,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "8-13",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P8",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P9",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P10",
        "x": 1,
        "y": 0.166667
      },
      {
        "id": "P11",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P13",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P15",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P17",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.833333
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P13",
          "P9"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P5",
          "P6",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P6",
          "RIGHT_TOP",
          "P11",
          "P14"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P9",
          "P13",
          "P15",
          "P10"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P14",
          "P11",
          "P12",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P10",
          "P15",
          "P7",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P15",
          "P16",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P16",
          "P12",
          "RIGHT_BOTTOM",
          "P8"
        ]
      }
    ],
    "id": "9-1",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P7"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P6",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P11"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P10",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P7",
        "x": 0.333333,
        "y": 1
      },
      {
        "id": "P8",
        "x": 0.666667,
        "y": 1
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P10",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P11",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.666667
      },
      {
        "crossVector": "V1",
        "id": "P13",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V1",
        "id": "P14",
        "movable": "NO",
        "vector": "V3"
      },
      {
        "crossVector": "V4",
        "id": "P15",
        "movable": "NO",
        "vector": "V2"
      },
      {
        "crossVector": "V4",
        "id": "P16",
        "movable": "NO",
        "vector": "V3"
      }
    ],
    "vectors": [
      {
        "end": "P11",
        "id": "V1",
        "start": "P9"
      },
      {
        "end": "P7",
        "id": "V2",
        "start": "P5"
)GRID",
R"GRID(      },
      {
        "end": "P8",
        "id": "V3",
        "start": "P6"
      },
      {
        "end": "P12",
        "id": "V4",
        "start": "P10"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "P18",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P19",
          "P20",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-2",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.125
      },
      {
        "id": "P8",
        "scalar": 0.125,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P10",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.375
      },
      {
        "id": "P12",
        "scalar": 0.375,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P14",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.625
      },
      {
        "id": "P16",
        "scalar": 0.625,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P18",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P19",
        "x": 0,
        "y": 0.875
      },
      {
        "id": "P20",
        "scalar": 0.875,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "P19",
          "P20",
          "P18"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P19",
          "RIGHT_TOP",
          "P6",
          "P20"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P5",
          "P6",
          "RIGHT_BOTTOM",
          "LEFT_BOTTOM"
        ]
      }
    ],
    "id": "9-3",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.125,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.125,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.375,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.375,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.625,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.625,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P18",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P19",
        "x": 0.875,
        "y": 0
      },
      {
        "id": "P20",
        "scalar": 0.875,
        "vector": "V1"
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "P18",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P20",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-4",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.142857
      },
      {
        "id": "P8",
        "scalar": 0.142857,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.285714
      },
      {
        "id": "P10",
        "scalar": 0.285714,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.428571
      },
      {
        "id": "P12",
        "scalar": 0.428571,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.571429
      },
      {
        "id": "P14",
        "scalar": 0.571429,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.714286
      },
      {
        "id": "P16",
        "scalar": 0.714286,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0,
        "y": 0.857143
      },
      {
        "id": "P18",
        "scalar": 0.857143,
        "vector": "V1"
      },
      {
        "id": "P19",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
)GRID",
R"GRID(        "id": "P20",
        "x": 1,
        "y": 0.5
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P17",
          "RIGHT_TOP",
          "P6",
          "P18"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P5",
          "P19",
          "P20",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P6",
          "RIGHT_BOTTOM",
          "P20"
        ]
      }
    ],
    "id": "9-5",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.142857,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.142857,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.285714,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.285714,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.428571,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.428571,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.571429,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.571429,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.714286,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.714286,
        "vector": "V1"
      },
      {
        "id": "P17",
        "x": 0.857143,
        "y": 0
      },
      {
        "id": "P18",
        "scalar": 0.857143,
        "vector": "V1"
      },
      {
        "id": "P19",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 0.5,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "P16",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P20",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-6",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.166667
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0,
        "y": 0.833333
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P17",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P19",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 1,
        "y": 0.666667
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P15",
          "RIGHT_TOP",
          "P6",
          "P16"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P5",
          "P17",
          "P18",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P19",
          "P20",
          "P18"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P6",
          "RIGHT_BOTTOM",
          "P20"
        ]
      }
    ],
    "id": "9-7",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.166667,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.333333,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.666667,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P15",
        "x": 0.833333,
        "y": 0
      },
      {
        "id": "P16",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P17",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.333333,
        "y": 1
      },
      {
)GRID",
R"GRID(        "id": "P19",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 0.666667,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "P14",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P20",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-8",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.2
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.4
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.6
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0,
        "y": 0.8
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.25
      },
      {
        "id": "P17",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P19",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 1,
        "y": 0.75
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P13",
          "P14",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P13",
          "RIGHT_TOP",
          "P6",
          "P14"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P5",
          "P15",
          "P16",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P19",
          "P20",
          "P18"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P6",
          "RIGHT_BOTTOM",
          "P20"
        ]
      }
    ],
    "id": "9-9",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.2,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.4,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.6,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P13",
        "x": 0.8,
        "y": 0
      },
      {
        "id": "P14",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P15",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.25,
        "y": 1
      },
      {
        "id": "P17",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P19",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 0.75,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "P12",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P20",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-10",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.25
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0,
        "y": 0.75
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.2
      },
      {
        "id": "P15",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.4
      },
      {
        "id": "P17",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.6
      },
      {
        "id": "P19",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
)GRID",
R"GRID(        "id": "P20",
        "x": 1,
        "y": 0.8
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P7",
          "P8",
          "P5"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P9",
          "P10",
          "P8"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P11",
          "P12",
          "P10"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P11",
          "RIGHT_TOP",
          "P6",
          "P12"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P5",
          "P13",
          "P14",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P15",
          "P16",
          "P14"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P17",
          "P18",
          "P16"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P19",
          "P20",
          "P18"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P6",
          "RIGHT_BOTTOM",
          "P20"
        ]
      }
    ],
    "id": "9-11",
    "moveButtons": [
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0,
        "y": 0.5
      },
      {
        "id": "P6",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P7",
        "x": 0.25,
        "y": 0
      },
      {
        "id": "P8",
        "scalar": 0.25,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P10",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P11",
        "x": 0.75,
        "y": 0
      },
      {
        "id": "P12",
        "scalar": 0.75,
        "vector": "V1"
      },
      {
        "id": "P13",
        "scalar": 0.2,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 0.2,
        "y": 1
      },
      {
        "id": "P15",
        "scalar": 0.4,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 0.4,
        "y": 1
      },
      {
        "id": "P17",
        "scalar": 0.6,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 0.6,
        "y": 1
      },
      {
        "id": "P19",
        "scalar": 0.8,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 0.8,
        "y": 1
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  },
  {
    "frames": [
      {
        "id": "F1",
        "polygon": [
          "LEFT_TOP",
          "P5",
          "P8",
          "P7"
        ]
      },
      {
        "id": "F2",
        "polygon": [
          "P7",
          "P8",
          "P10",
          "P9"
        ]
      },
      {
        "id": "F3",
        "polygon": [
          "P9",
          "P10",
          "P6",
          "LEFT_BOTTOM"
        ]
      },
      {
        "id": "F4",
        "polygon": [
          "P5",
          "RIGHT_TOP",
          "P12",
          "P11"
        ]
      },
      {
        "id": "F5",
        "polygon": [
          "P11",
          "P12",
          "P14",
          "P13"
        ]
      },
      {
        "id": "F6",
        "polygon": [
          "P13",
          "P14",
          "P16",
          "P15"
        ]
      },
      {
        "id": "F7",
        "polygon": [
          "P15",
          "P16",
          "P18",
          "P17"
        ]
      },
      {
        "id": "F8",
        "polygon": [
          "P17",
          "P18",
          "P20",
          "P19"
        ]
      },
      {
        "id": "F9",
        "polygon": [
          "P19",
          "P20",
          "RIGHT_BOTTOM",
          "P6"
        ]
      }
    ],
    "id": "9-12",
    "moveButtons": [
      {
        "direction": "LEFT_RIGHT",
        "displayPoints": [
          "P5",
          "P6"
        ],
        "id": "B1",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P7",
          "P8"
        ],
        "id": "B2",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P9",
          "P10"
        ],
        "id": "B3",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P11",
          "P12"
        ],
        "id": "B4",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P13",
          "P14"
        ],
        "id": "B5",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P15",
          "P16"
        ],
        "id": "B6",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P17",
          "P18"
        ],
        "id": "B7",
        "moveWith": []
      },
      {
        "direction": "UP_DOWN",
        "displayPoints": [
          "P19",
          "P20"
        ],
        "id": "B8",
        "moveWith": []
      }
    ],
    "points": [
      {
        "id": "P5",
        "x": 0.5,
        "y": 0
      },
      {
        "id": "P6",
        "x": 0.5,
        "y": 1
      },
      {
        "id": "P7",
        "x": 0,
        "y": 0.333333
      },
      {
        "id": "P8",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P9",
        "x": 0,
        "y": 0.666667
      },
      {
        "id": "P10",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P11",
        "scalar": 0.166667,
        "vector": "V1"
      },
      {
        "id": "P12",
        "x": 1,
        "y": 0.166667
      },
      {
        "id": "P13",
        "scalar": 0.333333,
        "vector": "V1"
      },
      {
        "id": "P14",
        "x": 1,
        "y": 0.333333
      },
      {
        "id": "P15",
        "scalar": 0.5,
        "vector": "V1"
      },
      {
        "id": "P16",
        "x": 1,
        "y": 0.5
      },
      {
        "id": "P17",
        "scalar": 0.666667,
        "vector": "V1"
      },
      {
        "id": "P18",
        "x": 1,
        "y": 0.666667
      },
      {
        "id": "P19",
        "scalar": 0.833333,
        "vector": "V1"
      },
      {
        "id": "P20",
        "x": 1,
        "y": 0.833333
      }
    ],
    "vectors": [
      {
        "end": "P6",
        "id": "V1",
        "start": "P5"
      }
    ]
  }
]
)GRID",
};

} // namespace

// Builds the text lazily, so a program that never asks for the layouts doesn't pay for the joined
// copy. The returned reference points at a function-level static, so it stays valid after the call
// and callers must not try to free it. It may be called from several threads at once: one does the
// joining and the others wait until the text is complete. Calls after the first only check the
// flag and return the same object.
const std::string& GetGridLayoutDefineContent()
{
    // Starts empty and is filled once below. It is static so that the returned reference outlives
    // the call, and not const because the pieces are appended after construction. Having static
    // storage also lets the lambda use it with an empty capture list.
    static std::string kGridLayoutDefine;
    // Must be static like the string it guards. A flag created afresh on each call would let the
    // pieces be appended again, leaving two JSON arrays back to back in the text, which is no
    // longer a single JSON document.
    static std::once_flag once;
    // The language already makes the construction of the static string happen once, but that
    // covers only the empty string; this call extends the same guarantee to the filling. A thread
    // that arrives while another is appending blocks here, so it can't return a half-joined table.
    std::call_once(once, [] {
        // Array order is the text order, and no separator is added. None is needed, since each raw
        // literal ends with a line break just before its closing delimiter. For example, the first
        // piece stops after the "P5", line inside frame F3 of layout "3-5" and the second goes on
        // with "P6", so swapping or dropping a piece would break the JSON. The loop takes its
        // length from the array, so a table cut into more or fewer pieces needs no change here.
        for (const char* piece : kGridLayoutPieces)
            kGridLayoutDefine += piece;
    });
    // The string is not written again once call_once has returned, and that return makes the
    // finished text visible to the calling thread, so readers need no lock of their own. Binding
    // the result to a const reference avoids copying the whole table; storing it in a std::string
    // by value copies it.
    return kGridLayoutDefine;
}

} // namespace Core
} // namespace NQVideoEngine
