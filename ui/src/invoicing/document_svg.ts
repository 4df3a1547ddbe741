// How one item of an invoice display list is drawn in SVG: the attributes, in the same points
// the PDF uses. The page stays white paper with its own ink whatever the theme.
import type { DocumentItem, Rgb } from "../bridge/invoice_document_api";

export const INVOICE_FONT = "'Noto Sans', sans-serif";

export function rgb([r, g, b]: Rgb): string {
  return `rgb(${r}, ${g}, ${b})`;
}

export type SvgShape =
  | {
      tag: "text";
      attributes: Record<string, string | number>;
      text: string;
    }
  | { tag: "line"; attributes: Record<string, string | number> }
  | { tag: "image"; attributes: Record<string, string | number> };

export function svgShape(item: DocumentItem): SvgShape {
  switch (item.kind) {
    case "text":
      return {
        tag: "text",
        text: item.text,
        attributes: {
          x: item.x,
          y: item.y,
          "font-size": item.size,
          "font-weight": item.bold ? 700 : 400,
          "letter-spacing": item.spacing,
          fill: rgb(item.colour),
        },
      };
    case "rule":
      return {
        tag: "line",
        attributes: {
          x1: item.x1,
          x2: item.x2,
          y1: item.y,
          y2: item.y,
          "stroke-width": item.width,
          stroke: rgb(item.colour),
        },
      };
    case "picture":
      return {
        tag: "image",
        attributes: {
          x: item.x,
          y: item.y,
          width: item.width,
          height: item.height,
          href: item.dataUrl,
          preserveAspectRatio: "none",
        },
      };
  }
}
