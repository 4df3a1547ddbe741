import { describe, expect, it } from "vitest";
import type { DocumentItem } from "../src/bridge/invoice_document_api";
import { svgShape } from "../src/invoicing/document_svg";

describe("invoice display list items as SVG", () => {
  const cases: [string, DocumentItem, ReturnType<typeof svgShape>][] = [
    [
      "bold spaced text on its baseline",
      {
        kind: "text",
        x: 56.7,
        y: 80.2,
        size: 9,
        bold: true,
        colour: [123, 135, 148],
        spacing: 0.27,
        text: "PAGE",
      },
      {
        tag: "text",
        text: "PAGE",
        attributes: {
          x: 56.7,
          y: 80.2,
          "font-size": 9,
          "font-weight": 700,
          "letter-spacing": 0.27,
          fill: "rgb(123, 135, 148)",
        },
      },
    ],
    [
      "a rule stroked along its y",
      {
        kind: "rule",
        x1: 56.7,
        x2: 538.6,
        y: 300.4,
        width: 0.5,
        colour: [228, 231, 235],
      },
      {
        tag: "line",
        attributes: {
          x1: 56.7,
          x2: 538.6,
          y1: 300.4,
          y2: 300.4,
          "stroke-width": 0.5,
          stroke: "rgb(228, 231, 235)",
        },
      },
    ],
    [
      "a logo stretched to its box",
      {
        kind: "picture",
        x: 56.7,
        y: 62.4,
        width: 184.3,
        height: 46.1,
        dataUrl: "data:image/png;base64,AA==",
      },
      {
        tag: "image",
        attributes: {
          x: 56.7,
          y: 62.4,
          width: 184.3,
          height: 46.1,
          href: "data:image/png;base64,AA==",
          preserveAspectRatio: "none",
        },
      },
    ],
  ];
  it.each(cases)("%s", (_name, item, shape) => {
    expect(svgShape(item)).toEqual(shape);
  });
});
